// A document's undo history on its items: steps and their names, the saved state, dropped redo steps, the item
// shown after a replay, changes made outside any step, and the memory cap.
#include "outline/documenthistory.h"

#include "data/outlineitem.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Items(int count, const std::string& attributes = "") {
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<item " + attributes + "><title>t" + std::to_string(i) + "</title></item>";
    return items;
}

// A document's tree and dirty cell with its history, and the item the user has selected.
struct Document {
    int cell = 0;
    COutlineItem root;
    COutlineItem* selected = nullptr;
    std::unique_ptr<CDocumentHistory> history;

    explicit Document(const std::string& items) {
        root.InitRoot(&cell);
        root.LoadXml("<VedovoZovoVudo>" + items + "</VedovoZovoVudo>", &OutlineChildNames());
        for (const auto& top : root.Children())
            static_cast<COutlineItem&>(*top).ApplyAttributesToFlags();
        history = std::make_unique<CDocumentHistory>(root, &cell);
        history->SetSelectionSource([this] { return selected; });
    }
    COutlineItem* Item(int index) const { return root.ChildAt(index); }
    [[nodiscard]] std::string Text() const { return root.GetXml(); }
    template <class Change> void Step(const QString& name, Change change) {
        history->BeginStep(name);
        change();
        history->EndStep();
    }
    // A step that purges the first item, which holds a title of `bytes` characters.
    void PurgeStep(std::size_t bytes) {
        Step("Purge Item", [this, bytes] {
            Item(0)->SetTitle(std::string(bytes, 'x'));
            root.RemoveAt(0, /*isProperty=*/false, /*destroy=*/true);
        });
    }
};

} // namespace

class TestDocumentHistory : public QObject {
    Q_OBJECT

private slots:
    void stepsAreNamedAndReplayed();
    void emptyAndNestedSteps();
    void savedStateFollowsUndoAndRedo();
    void newChangeDropsRedoSteps();
    void replayShowsTheChangedItem();
    void followersHearEveryItemTouched();
    void changesOutsideAStep();
    void memoryCapDropsOldestSteps();
    void memoryCapKeepsTheSavedState();
};

void TestDocumentHistory::stepsAreNamedAndReplayed() {
    Document doc(Items(3));
    QCOMPARE(doc.history->UndoMenuText(), QString("&Undo\tCtrl+Z"));
    QCOMPARE(doc.history->RedoMenuText(), QString("&Redo\tCtrl+Y"));
    QVERIFY(!doc.history->CanUndo());

    const std::string before = doc.Text();
    doc.Step("Indent", [&doc] { doc.Item(1)->Indent(); });
    const std::string after = doc.Text();
    QVERIFY(before != after);
    QCOMPARE(doc.history->UndoMenuText(), QString("&Undo Indent\tCtrl+Z"));
    QVERIFY(!doc.history->CanRedo());

    doc.history->Undo();
    QCOMPARE(doc.Text(), before);
    QCOMPARE(doc.history->RedoMenuText(), QString("&Redo Indent\tCtrl+Y"));
    QVERIFY(!doc.history->CanUndo());
    doc.history->Redo();
    QCOMPARE(doc.Text(), after);
}

void TestDocumentHistory::emptyAndNestedSteps() {
    Document doc(Items(3));
    doc.Step("Zoom In", [] {});
    QCOMPARE(doc.history->StepCount(), 0);

    // A cell edit finished inside a command belongs to the command's step.
    doc.history->BeginStep("Bold");
    doc.Step("Edit", [&doc] { doc.Item(0)->SetTitle("edited"); });
    doc.Item(0)->SetBold(true);
    QVERIFY(doc.history->IsStepOpen());
    doc.history->EndStep();
    QCOMPARE(doc.history->StepCount(), 1);
    QCOMPARE(doc.history->UndoName(), QString("Bold"));
    doc.history->Undo();
    QCOMPARE(doc.Item(0)->GetTitle(), std::string("t0"));
    QVERIFY(!doc.Item(0)->IsBold());
}

void TestDocumentHistory::savedStateFollowsUndoAndRedo() {
    Document doc(Items(3));
    QSignalSpy modified(doc.history.get(), &CDocumentHistory::ModifiedChanged);
    doc.Step("Bold", [&doc] { doc.Item(0)->SetBold(true); });
    QCOMPARE(doc.cell, 1);
    doc.history->MarkSaved();
    QCOMPARE(doc.cell, 0);
    doc.Step("Move Down", [&doc] { doc.Item(0)->MoveDown(); });
    QCOMPARE(doc.cell, 1);

    doc.history->Undo();
    QVERIFY(doc.history->IsAtSavedState());
    QCOMPARE(doc.cell, 0);
    doc.history->Undo();
    QCOMPARE(doc.cell, 1);
    doc.history->Redo();
    QCOMPARE(doc.cell, 0);
    QCOMPARE(modified.count(), 6);
    QCOMPARE(modified.last().at(0).toBool(), false);
}

void TestDocumentHistory::newChangeDropsRedoSteps() {
    Document doc(Items(3));
    doc.Step("Bold", [&doc] { doc.Item(0)->SetBold(true); });
    doc.Step("Delete", [&doc] { doc.Item(1)->SetDeleted(true); });
    doc.history->MarkSaved();
    doc.history->Undo();
    doc.Step("Check", [&doc] { doc.Item(2)->SetChecked(true); });
    QVERIFY(!doc.history->CanRedo());
    QCOMPARE(doc.history->StepCount(), 2);
    // The saved state was in the dropped branch: nothing reaches it any more.
    doc.history->Undo();
    QVERIFY(!doc.history->IsAtSavedState());
    QCOMPARE(doc.cell, 1);
    QVERIFY(doc.Item(0)->IsBold() && !doc.Item(1)->IsDeleted() && !doc.Item(2)->IsChecked());
}

void TestDocumentHistory::replayShowsTheChangedItem() {
    Document doc(Items(3));
    COutlineItem* shownItem = nullptr;
    QObject::connect(doc.history.get(), &CDocumentHistory::Replayed,
                     [&shownItem](COutlineItem* item) { shownItem = item; });
    auto shown = [&shownItem] { return shownItem; };

    COutlineItem* parent = doc.Item(1);
    doc.selected = parent;
    COutlineItem* made = nullptr;
    doc.Step("New Child", [&] { doc.selected = made = static_cast<COutlineItem*>(parent->AddChild()); });
    doc.history->Undo();
    QCOMPARE(shown(), parent);
    doc.selected = nullptr;
    doc.history->Redo();
    QCOMPARE(shown(), made);

    // With nothing selected, the item the change concerned is shown.
    doc.selected = nullptr;
    doc.Step("Title", [&] { made->SetTitle("typed"); });
    doc.history->Undo();
    QCOMPARE(shown(), made);
    doc.history->Undo();
    QCOMPARE(shown(), parent);
}

void TestDocumentHistory::followersHearEveryItemTouched() {
    // Far more items than a view mends one by one: a follower still hears each of them.
    Document doc(Items(100));
    std::vector<std::optional<ItemChanges>> heard;
    QObject::connect(doc.history.get(), &CDocumentHistory::ItemsTouched,
                     [&heard](const std::optional<ItemChanges>& changes) { heard.push_back(changes); });
    const auto last = [&heard] { return heard.back(); };
    doc.Step("Check All", [&doc] {
        for (int i = 0; i < 100; ++i)
            doc.Item(i)->SetChecked(true);
    });
    QVERIFY(last() && last()->values.size() == 100 && last()->entered.empty() && last()->left.empty());

    COutlineItem* made = nullptr;
    doc.Step("New Child", [&] { made = static_cast<COutlineItem*>(doc.Item(1)->AddChild()); });
    QVERIFY(last() && last()->entered == std::vector<COutlineItem*>{made} && last()->left.empty());
    doc.history->Undo();
    QVERIFY(last() && last()->left == std::vector<COutlineItem*>{made} && last()->entered.empty());
    doc.history->Redo();
    QVERIFY(last() && last()->entered == std::vector<COutlineItem*>{made});

    // A change of structure outside any step says nothing of what changed.
    doc.root.RemoveAt(0, /*isProperty=*/false, /*destroy=*/true);
    QVERIFY(!last());
}

void TestDocumentHistory::changesOutsideAStep() {
    Document doc(Items(3));
    doc.Step("Bold", [&doc] { doc.Item(0)->SetBold(true); });
    doc.history->MarkSaved();
    doc.Step("Bold", [&doc] { doc.Item(1)->SetBold(true); });

    // An expansion is no step, but the saved file did not have it: undo no longer leads to the saved state.
    doc.Item(2)->SetExpanded(true);
    doc.history->Undo();
    QVERIFY(!doc.history->IsAtSavedState());
    QCOMPARE(doc.cell, 1);
    QVERIFY(doc.Item(2)->IsExpanded());

    // A change of structure outside a step makes every recorded place stale.
    doc.Item(0)->MoveDown();
    QCOMPARE(doc.history->StepCount(), 0);
    QVERIFY(!doc.history->CanRedo());
}

void TestDocumentHistory::memoryCapDropsOldestSteps() {
    Document doc(Items(10));
    doc.history->SetMemoryCap(40000);
    std::vector<std::string> states{doc.Text()};
    for (int i = 0; i < 8; ++i) {
        doc.PurgeStep(10000);
        states.push_back(doc.Text());
    }
    QVERIFY(doc.history->Bytes() <= 40000);
    const int kept = doc.history->StepCount();
    QVERIFY2(kept >= 2 && kept < 8, qPrintable(QString::number(kept)));
    QCOMPARE(doc.history->UndoName(), QString("Purge Item"));
    for (int i = 0; i < kept; ++i)
        doc.history->Undo();
    QVERIFY(!doc.history->CanUndo());
    QCOMPARE(doc.Text(), states[states.size() - 1 - static_cast<std::size_t>(kept)]);
    for (int i = 0; i < kept; ++i)
        doc.history->Redo();
    QCOMPARE(doc.Text(), states.back());
}

void TestDocumentHistory::memoryCapKeepsTheSavedState() {
    Document doc(Items(10));
    doc.history->SetMemoryCap(40000);
    for (int i = 0; i < 6; ++i) {
        doc.PurgeStep(10000);
        if (i == 4) doc.history->MarkSaved();
    }
    doc.history->Undo();
    QVERIFY(doc.history->IsAtSavedState());
    QCOMPARE(doc.cell, 0);
}

QTEST_MAIN(TestDocumentHistory)
#include "test_documenthistory.moc"
