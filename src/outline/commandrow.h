#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <initializer_list>
#include <type_traits>

class QPlainTextEdit;

// Whether a command is possible in a state. It has no default on purpose: a row that forgets it does not
// compile, rather than leaving its command enabled everywhere.
template <class State> class CommandTest {
public:
    using Function = bool (*)(const State&);
    // consteval: a null test is refused while compiling.
    consteval CommandTest(Function test) : m_test(test) { // NOLINT(google-explicit-constructor): rows read better
        if (!test) throw "a command row needs a test of whether it is possible";
    }
    [[nodiscard]] bool operator()(const State& state) const { return m_test(state); }

private:
    Function m_test;
};

// Whether a command's changes are one step of the undo history, and the name "&Undo NAME" shows: short, without
// mnemonics or keys. No default either: each row says which it is.
class StepRule {
public:
    // consteval: a step without a name is refused while compiling.
    [[nodiscard]] static consteval StepRule Named(const char* name) {
        if (!name || !*name) throw "an undo step needs a name";
        return StepRule(name);
    }
    [[nodiscard]] static consteval StepRule None() { return StepRule(nullptr); }
    [[nodiscard]] bool IsStep() const { return m_name != nullptr; }
    [[nodiscard]] QString Name() const { return QString::fromUtf8(m_name); }

private:
    explicit constexpr StepRule(const char* name) : m_name(name) {}
    const char* m_name;
};

// The keys of a command, written as portable text ("Ctrl+Shift+Z").
class KeyList {
public:
    KeyList() noexcept {}
    KeyList(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            m_keys.append(QKeySequence(QString::fromLatin1(key), QKeySequence::PortableText));
    }
    [[nodiscard]] const QList<QKeySequence>& Sequences() const { return m_keys; }
    [[nodiscard]] auto begin() const { return m_keys.begin(); }
    [[nodiscard]] auto end() const { return m_keys.end(); }

private:
    QList<QKeySequence> m_keys;
};

// Everything about one command of a table: identifiers, texts, keys, toolbar image, the member of Target that
// carries it out, whether State makes it possible, and whether it is an undo step. Menus, the toolbar, the
// accelerators and the undo names are all read from these rows.
template <class Target, class State> struct CommandRow {
    int id;
    // A second identifier that reaches the same command (0 when none): menus and toolbar use it for some.
    int alias = 0;
    // The menu text with "&" mnemonics, without the key: the entry shows the first of the row's keys, so it never
    // names a key that does something else.
    QString menuText{};
    // The status-bar prompt and the tool tip of a toolbar button.
    QString prompt{};
    QString toolTip{};
    KeyList keys{};
    // The toolbar image (res/icons) of the command's button; empty for a command without one.
    QString icon{};
    // The toolbar greys the command's button while a filter or the flat view is on, where it would do nothing.
    bool editButton = false;
    // What the command does in the note editor instead while that has the focus (null: it goes to the outline).
    void (QPlainTextEdit::*inNoteEditor)() = nullptr;
    void (Target::*handler)();
    CommandTest<State> enabled;
    StepRule step;

    // The text of a menu entry or action: the menu text and the first key after a tab, else the prompt, else the
    // tool tip.
    [[nodiscard]] QString ActionText() const {
        if (menuText.isEmpty()) return prompt.isEmpty() ? toolTip : prompt;
        if (keys.Sequences().isEmpty()) return menuText;
        return menuText + QLatin1Char('\t') + keys.Sequences().first().toString(QKeySequence::NativeText);
    }
};

// A row cannot be made without its test and its step rule.
static_assert(!std::is_default_constructible_v<CommandTest<int>>);
static_assert(!std::is_default_constructible_v<StepRule>);
