#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <optional>

namespace kestrel::report {

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Center, Bottom };

struct PreparedWord
{
    QPointF baseline; // millimetres from the paper's top-left corner
    QString text;
};

// Breaks memo text into lines and words and places each word, measured once at output resolution
// (1200 dpi, no hinting) so that preview, paper and files show the same layout. Words are placed one
// by one: the renderers draw them that way, which also keeps the spaces of PDF text extractable.
class TextLayout
{
public:
    TextLayout();

    struct Result
    {
        QList<PreparedWord> words;
        bool overflows = false; // some text reaches outside the bounds and has to be clipped
    };
    Result layout(const QString &text, const QFont &font, const QRectF &bounds, HAlign hAlign, VAlign vAlign,
                  bool wordWrap);
    // The advance of a text in millimetres.
    qreal width(const QString &text, const QFont &font);

    // Inner padding of memos, as the layouts were designed with (2 and 1 device units).
    static constexpr qreal PaddingX = 2 * 25.4 / 96.0;
    static constexpr qreal PaddingY = 1 * 25.4 / 96.0;

private:
    const QFontMetricsF &metrics(const QFont &font);
    static qreal lineGap(const QFontMetricsF &fm, const QFont &font, int lines, qreal lineHeight,
                         qreal boxHeight);
    qreal horizontalPadding(const QStringList &lines, const QFont &font, qreal cellWidth);
    QStringList wrapped(const QString &line, const QFont &font, qreal width);
    // Places the words of a line; with a clip, characters wholly outside it are left out.
    void placeLine(const QString &line, const QFont &font, qreal x, qreal baseline,
                   const std::optional<QRectF> &clip, QList<PreparedWord> &out);

    QImage m_device; // carries the output resolution for the metrics
    std::map<QString, QFontMetricsF> m_metrics;
};

} // namespace kestrel::report
