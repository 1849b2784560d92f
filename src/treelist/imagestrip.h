#pragma once

#include <QIcon>
#include <QPixmap>

#include <array>

class QPainter;

// The strip of row, header and filter images that the tree-list controls index. The pictures are drawn in code
// on a 16 x 15 grid, once at 1x and once at 2x, so they stay sharp on high-density screens.
class CImageStrip {
public:
    static constexpr int kCount = 29;
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 15;

    // Indices the outline and the Filters dialog use.
    enum Image : int {
        FolderOpen = 0,
        FolderClosed = 1,
        ItemNote = 2,
        Star = 3,
        TopRow = 4,
        Checked = 5,
        ToDoLink = 6,
        DateLink = 7,
        Bold = 8,
        HeaderProgress = 9,
        HeaderPriority = 10,
        HeaderDate = 11,
        HeaderItem = 12,
        DeletedFolderOpen = 13,
        DeletedFolderClosed = 14,
        DeletedItemNote = 15,
        Item = 16,
        DeletedItem = 17,
        NoteFolderOpen = 18,
        NoteFolderClosed = 19,
        DeletedNoteFolderOpen = 20,
        DeletedNoteFolderClosed = 21,
        HeaderTags = 22,
        HeaderLogic = 23,
        FilterOpen = 24,
        FilterClosed = 25,
        Condition = 26,
        HeaderFilter = 27,
        HeaderValue = 28,
    };

    CImageStrip();

    [[nodiscard]] int ImageWidth() const { return kWidth; }
    [[nodiscard]] int ImageHeight() const { return kHeight; }
    [[nodiscard]] int Count() const { return kCount; }
    // The image for a device pixel ratio (2x when the ratio is above 1); a null pixmap for a bad index.
    [[nodiscard]] QPixmap Pixmap(int index, qreal devicePixelRatio = 1.0) const;
    [[nodiscard]] QIcon Icon(int index) const;
    // Draws image index with its top left at (x, y), cut to clipWidth pixels (0 = whole width); blend draws it
    // half covered by the highlight colour, as a drop target.
    void Draw(QPainter& painter, int index, int x, int y, int clipWidth, bool blend, const QColor& highlight) const;
    // All images side by side, for a look at the whole set.
    [[nodiscard]] QPixmap Strip(qreal devicePixelRatio) const;

private:
    std::array<QPixmap, kCount> m_1x;
    std::array<QPixmap, kCount> m_2x;
};
