// Column widths of the tree-list control: the title column that takes the room left in the window, and a column
// fitted to its cells by a double-click on its divider.
#include "treelistfixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

namespace {

// The control with every row's preparation counted, to see how many rows a fit reads.
class CountingTreeList final : public TestTreeList {
public:
    int prepared = 0;

protected:
    void PrepareRow(CTreeListNode* node) override {
        ++prepared;
        TestTreeList::PrepareRow(node);
    }
};

// Whether every shown row's cell of a column is drawn whole at the column's width, as the painter fits it.
QString FirstCutCell(TestTreeList& ctrl, int column) {
    QFont boldFont = ctrl.font();
    boldFont.setWeight(QFont::Bold);
    const QFontMetrics plain(ctrl.font());
    for (int r = 0; r < ctrl.GetItemCount(); ++r) {
        const CTreeListRow& row = *ctrl.GetNode(r)->row;
        const QString text = QString::fromStdString(column == 0 ? row.label : row.GetText(column));
        const int room = column == 0 ? ctrl.LabelRect(r).width() : ctrl.GetColumnWidth(column);
        if (CTreeListCtrl::FitText(plain, text, room, column == 0 ? 2 : 6) != text) return text;
    }
    return {};
}

} // namespace

class TestTreeListColumns : public SampleTreeTest {
    Q_OBJECT

private slots:
    void init();
    void titleTakesTheRoomLeft_data();
    void titleTakesTheRoomLeft();
    void dividerDragOfAnotherColumnIsKept();
    void fitTakesTheWidestShownCell_data();
    void fitTakesTheWidestShownCell();
    void doubleClickOnADividerFitsItsColumn();
    void fitReadsABoundedNumberOfRows();
};

void TestTreeListColumns::init() {
    QVERIFY(MakeShownSample());
}

// The sample's columns are 200, 70, 90 and 90 pixels wide.
void TestTreeListColumns::titleTakesTheRoomLeft_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("priorityWidth"); // 0: as it is
    QTest::newRow("a wider window") << 900 << 0;
    QTest::newRow("narrower than the columns: the title keeps its own width") << 300 << 0;
    QTest::newRow("a wider column takes from the title") << 900 << 250;
    QTest::newRow("a much wider column: the title keeps its own width") << 900 << 800;
}

void TestTreeListColumns::titleTakesTheRoomLeft() {
    QFETCH(int, windowWidth);
    QFETCH(int, priorityWidth);
    m_ctrl->SetStretchTitleColumn(true);
    m_ctrl->resize(windowWidth, 260);
    if (priorityWidth > 0) m_ctrl->SetColumnWidth(1, priorityWidth);
    const int others = m_ctrl->GetColumnWidth(1) + m_ctrl->GetColumnWidth(2) + m_ctrl->GetColumnWidth(3);
    const int room = m_ctrl->viewport()->width() - others;
    QCOMPARE(m_ctrl->GetColumnWidth(0), std::max(200, room));
    QCOMPARE(m_ctrl->GetColumnOwnWidth(0), 200);
    if (priorityWidth > 0) QCOMPARE(m_ctrl->GetColumnWidth(1), priorityWidth);
    // The columns fill the window exactly, or scroll when they cannot fit.
    QCOMPARE(m_ctrl->horizontalScrollBar()->maximum(), std::max(0, 200 - room));
    // Back at the first size the title gives the room back.
    m_ctrl->resize(520, 260);
    QCOMPARE(m_ctrl->GetColumnWidth(0), std::max(200, m_ctrl->viewport()->width() - others));
}

void TestTreeListColumns::dividerDragOfAnotherColumnIsKept() {
    m_ctrl->SetStretchTitleColumn(true);
    m_ctrl->resize(900, 260);
    QHeaderView* header = m_ctrl->Header();
    QWidget* hv = header->viewport();
    const int y = header->height() / 2;
    const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    SendMouse(hv, QEvent::MouseButtonPress, QPoint(divider, y), Qt::LeftButton, Qt::LeftButton);
    for (int dx = 5; dx <= 40; dx += 5)
        SendMouse(hv, QEvent::MouseMove, QPoint(divider + dx, y), Qt::NoButton, Qt::LeftButton);
    SendMouse(hv, QEvent::MouseButtonRelease, QPoint(divider + 40, y), Qt::LeftButton, Qt::NoButton);
    QTRY_COMPARE(Join(m_ctrl->calls), QStringLiteral("resized"));
    // The dragged column is as wide as the pointer said, not more; the title gave up what it took.
    QCOMPARE(m_ctrl->GetColumnWidth(1), 110);
    QCOMPARE(m_ctrl->GetColumnWidth(0), m_ctrl->viewport()->width() - 110 - 90 - 90);
    m_ctrl->resize(1000, 260);
    QCOMPARE(m_ctrl->GetColumnWidth(1), 110);
}

void TestTreeListColumns::fitTakesTheWidestShownCell_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("counts"); // whether the text is on a shown row
    const QString wide = QStringLiteral("a text far wider than the column it stands in");
    QTest::newRow("a cell") << 2 << "B" << wide << true;
    QTest::newRow("a title, indented") << 0 << "A1" << wide << true;
    QTest::newRow("a bold title") << 0 << "B" << wide << true;
    QTest::newRow("a narrow cell: the header wins") << 1 << "B"
                                                    << "5" << true;
    QTest::newRow("a hidden row does not count") << 2 << "C1" << wide << false;
}

void TestTreeListColumns::fitTakesTheWidestShownCell() {
    QFETCH(int, column);
    QFETCH(QString, node);
    QFETCH(QString, text);
    QFETCH(bool, counts);
    CTreeListNode* n = (*m_f)[node.toStdString()];
    if (column == 0)
        n->row->label = text.toStdString();
    else
        n->row->SetText(column, text.toStdString());
    if (QTest::currentDataTag() == QStringLiteral("a bold title")) m_ctrl->bold[n] = true;
    m_ctrl->FitColumnToContent(column);
    const int width = m_ctrl->GetColumnWidth(column);
    QCOMPARE(FirstCutCell(*m_ctrl, column), QString());
    QVERIFY(width >= m_ctrl->Header()->sectionSizeHint(column));
    QFont font = m_ctrl->font();
    font.setWeight(m_ctrl->bold[n] ? QFont::Bold : QFont::Normal);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    if (counts && textWidth + 12 > m_ctrl->Header()->sectionSizeHint(column)) {
        // Wide enough for the text and not much more.
        const int left = column == 0 ? m_ctrl->LabelRect(n->rowIndex).left() - m_ctrl->RowRect(0).left() : 0;
        QVERIFY2(width <= left + textWidth + 12, qPrintable(QString::number(width)));
        QVERIFY(width >= left + textWidth);
    } else {
        QVERIFY(width < std::max(textWidth, m_ctrl->Header()->sectionSizeHint(column) + 1));
    }
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("resized"));
}

void TestTreeListColumns::doubleClickOnADividerFitsItsColumn() {
    (*m_f)["A"]->row->SetText(2, "a text far wider than the column");
    QHeaderView* header = m_ctrl->Header();
    const int divider = header->sectionViewportPosition(2) + header->sectionSize(2) - 1;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(divider, header->height() / 2));
    QTest::qWait(10);
    QCOMPARE(FirstCutCell(*m_ctrl, 2), QString());
    QVERIFY(m_ctrl->GetColumnWidth(2) > 90);
    // Reported once, as a width the user set; the columns beside it keep theirs.
    QCOMPARE(Join(m_ctrl->calls), QStringLiteral("resized"));
    QCOMPARE(m_ctrl->GetColumnWidth(1), 70);
    QCOMPARE(m_ctrl->GetColumnWidth(3), 90);
}

void TestTreeListColumns::fitReadsABoundedNumberOfRows() {
    CountingTreeList ctrl;
    ItemTree items;
    CTreeListNode* top = ctrl.AddRootNode(MakeRow("Top", items.Root()));
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i)
        ctrl.InsertNode(top, MakeRow("row " + std::to_string(i), nullptr, {"", "1", "-", ""}), /*show=*/false,
                        CTreeListCtrl::kAppend);
    int last = 0;
    ctrl.RestoreExpansion(top, last);
    QCOMPARE(ctrl.GetItemCount(), kRows + 1);
    ctrl.show();
    ctrl.prepared = 0;
    ctrl.FitColumnToContent(2);
    QVERIFY2(ctrl.prepared <= 256 + ctrl.GetCountPerPage() + 2, qPrintable(QString::number(ctrl.prepared)));
    QCOMPARE(ctrl.GetColumnWidth(2), ctrl.Header()->sectionSizeHint(2));
}

QTEST_MAIN(TestTreeListColumns)
#include "test_treelistcolumns.moc"
