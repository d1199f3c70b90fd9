#pragma once

#include "print/report/textlayout.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kestrel::report {

// A text as placed on paper: the memo's bounds and full text, and the words the renderers draw.
struct PreparedText
{
    QString objectName;
    QRectF bounds;
    QString text;
    QString family; // the installed font family
    qreal pointSize = 10;
    bool bold = false;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Left;
    QList<PreparedWord> words;
    bool clipped = false; // draw clipped to bounds
    // For numeric memos: the exact value as decimal text and its display format (spreadsheets keep
    // numbers as numbers).
    QString number;
    QString numberFormat;
};

struct PreparedLine
{
    QLineF line;
    qreal width = 0.26;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

struct PreparedRect
{
    QRectF rect;
    QColor color;
    QString objectName;
};

struct PreparedImage
{
    QRectF rect;
    QImage image;
};

// One page of a prepared document: positioned primitives in millimetres from the paper's top-left
// corner. Renderers draw fills, pictures, bars, lines and texts in that order.
class PreparedPage
{
public:
    explicit PreparedPage(QPageLayout::Orientation orientation = QPageLayout::Portrait);

    QPageLayout::Orientation orientation() const { return m_orientation; }
    QSizeF paperSize() const; // A4 in millimetres, turned for landscape

    const QList<PreparedText> &texts() const { return m_texts; }
    const QList<PreparedLine> &lines() const { return m_lines; }
    const QList<PreparedRect> &fills() const { return m_fills; }
    const QList<PreparedRect> &bars() const { return m_bars; }
    const QList<PreparedImage> &images() const { return m_images; }

    void addText(PreparedText text) { m_texts.append(std::move(text)); }
    void addLine(const PreparedLine &line) { m_lines.append(line); }
    void addFill(const PreparedRect &fill) { m_fills.append(fill); }
    void addBar(const PreparedRect &bar) { m_bars.append(bar); }
    void addImage(const PreparedImage &image) { m_images.append(image); }

    // Texts printed by the object with that name, in print order (a data cell appears once per row).
    QList<PreparedText> textsOf(const QString &objectName) const;
    // The first text equal to text, or nullptr.
    const PreparedText *findText(const QString &text) const;

private:
    QPageLayout::Orientation m_orientation;
    QList<PreparedText> m_texts;
    QList<PreparedLine> m_lines;
    QList<PreparedRect> m_fills;
    QList<PreparedRect> m_bars;
    QList<PreparedImage> m_images;
};

} // namespace kestrel::report
