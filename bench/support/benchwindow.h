#pragma once
// Document windows for the benchmarks of the interface: an outline opened in a shown window, each command run as
// the user runs it and measured end to end (the command, the events it leaves for the event loop, one paint of the
// outline), and the tables of commands that bench_ui_outline and bench_ui_undo both measure.
#include "outline/outlinectrl.h"
#include "outline/tarvoview.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CConfiguration;
class CDocumentWindow;
class CTarvoDoc;

// A settings folder with one listed filter, "First": the items of priority 1.
CConfiguration& BenchConfiguration();

// An opened outline in a shown document window.
class BenchDocument {
public:
    explicit BenchDocument(std::int64_t items);
    ~BenchDocument();
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    [[nodiscard]] CTarvoView& View() const;
    [[nodiscard]] COutlineCtrl& Ctrl() const;
    [[nodiscard]] CTarvoDoc& Doc() const { return *m_doc; }
    [[nodiscard]] CDocumentWindow& Window() const { return *m_window; }
    // What follows a command on screen: the events it left, with one paint of what the outline shows.
    void Settle();
    // The row of the n-th top-level item (0 the first).
    [[nodiscard]] int TopLevelRow(int n) const;
    // Selects a row as a click does: the note pane follows.
    void Select(int row);
    // Runs a command of the table; raises when it is not possible.
    void Run(int id);
    void SendKey(QWidget* widget, int key, const QString& text = {});

private:
    // Counts the paints of the outline's rows.
    class PaintCounter final : public QObject {
    public:
        explicit PaintCounter(BenchDocument& document) : m_document(document) {}
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        BenchDocument& m_document;
    };

    std::unique_ptr<CTarvoDoc> m_doc;
    std::unique_ptr<CDocumentWindow> m_window;
    PaintCounter m_paintCounter{*this};
    int m_paints = 0;
};

// One open document per size, shared by the benchmarks of a program; each benchmark leaves it as it found it.
BenchDocument& CachedDocument(std::int64_t items);
// Closes them, before the application object goes.
void DropCachedDocuments();

// Milliseconds that fn takes.
double TimeMs(const std::function<void()>& fn);

// A command as the user gives it: prepare selects the row it acts on (untimed), act gives the command; both are
// handed whether the round is odd, for commands that alternate (Move Up and Move Down back).
struct BenchCommand {
    const char* name;
    std::function<void(BenchDocument&)> prepare;
    std::function<void(BenchDocument&)> act;
    // Whether the command is one step of the history, so that undoing it restores the document.
    bool undoable = true;
};

// Every command a user gives on items: structure, marks and a cell edit.
const std::vector<BenchCommand>& ItemCommands();
// Commands that change what is shown of the whole document: filters, zoom, display states, expansion. Each pair of
// entries is a command and the one that takes it back; either may find nothing to do.
const std::vector<BenchCommand>& DisplayCommands();
