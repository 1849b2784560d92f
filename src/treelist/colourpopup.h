#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

// A popup grid of forty named colours, with optional text boxes above and below it. It follows the mouse and
// the arrow keys, reports the highlighted colour while the user moves, and ends with exactly one pick or cancel
// report (colours are platform colour values 0x00BBGGRR). It deletes itself when it closes.
class CColourPopup final : public QWidget {
    Q_OBJECT

public:
    // Reported for the top box.
    static constexpr std::uint32_t kTopBoxColour = 0xFF000000;
    static constexpr int kColourCount = 40;
    static constexpr int kTopBox = -3;
    static constexpr int kBottomBox = -2;
    static constexpr int kNone = -1;

    struct NamedColour {
        std::uint32_t colour;
        const char* name;
    };
    [[nodiscard]] static const std::array<NamedColour, kColourCount>& Colours();
    [[nodiscard]] static constexpr std::uint32_t Rgb(int r, int g, int b) {
        return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
               (static_cast<std::uint32_t>(b) << 16);
    }

    CColourPopup(QPoint pos, std::uint32_t initialColour, QWidget* parent, const QString& topText = {},
                 const QString& bottomText = {});
    ~CColourPopup() override;

    [[nodiscard]] int GetCurrent() const { return m_current; }
    [[nodiscard]] int GetChosen() const { return m_chosen; }
    [[nodiscard]] std::uint32_t GetChosenColour() const { return m_chosenColour; }
    [[nodiscard]] int GetBoxSize() const { return m_boxSize; }
    [[nodiscard]] int GetMargin() const { return m_margin; }
    [[nodiscard]] int GetColumns() const { return m_columns; }
    [[nodiscard]] int GetRows() const { return m_rows; }
    [[nodiscard]] QRect GetTopBox() const { return m_topBox; }
    [[nodiscard]] QRect GetBottomBox() const { return m_bottomBox; }
    // Client rectangle of colour i, or of a text box (kTopBox, kBottomBox).
    [[nodiscard]] QRect CellRect(int index) const;
    // The cell at a client point, kNone when there is none.
    [[nodiscard]] int CellAt(QPoint pt) const;
    // Text of a text box (kTopBox, kBottomBox).
    [[nodiscard]] QString BoxText(int index) const;
    // Name shown as the tooltip at a client point; empty off the colour cells.
    [[nodiscard]] QString ToolTipAt(QPoint pt) const;

signals:
    void ColourChanged(std::uint32_t colour);
    void ColourPicked(std::uint32_t colour);
    void ColourCancelled(std::uint32_t colour);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void SetupLayout(QPoint pos);
    [[nodiscard]] int ChosenCellOf(std::uint32_t colour) const;
    [[nodiscard]] bool Exists(int row, int column) const;
    [[nodiscard]] int MoveFrom(int key) const;
    void ChangeHighlight(int index);
    void End(bool picked);
    void DrawCell(QPainter& p, int index);
    void DrawTextBox(QPainter& p, int index);

    int m_columns = 8;
    int m_rows = 5;
    int m_margin = 2;
    int m_boxSize = 18;
    int m_current = kNone;
    int m_chosen = kNone;
    QString m_topText;
    QString m_bottomText;
    QRect m_topBox;
    QRect m_bottomBox;
    QFont m_font;
    std::uint32_t m_initialColour = 0;
    std::uint32_t m_chosenColour = 0;
    bool m_ended = false;
};
