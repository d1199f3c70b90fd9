/*
 * Draws a value as a barcode on a prepared page. loadData fetches the text of the current record;
 * emitTo then encodes it, scales the bars to the bounds and adds frame, bars and text as separate
 * page items. emitTo uses whatever value is held, so loadData has to run first for each record.
 */
#include "print/report/barcodeview.h"

#include "print/report/code128.h"
#include "print/report/preparedpage.h"
#include "print/report/printcontext.h"
#include "print/report/reportdataset.h"
#include "print/report/reportfonts.h"
#include "print/report/valueformat.h"

namespace kestrel::report {

namespace {
const QString TextFont = QStringLiteral("굴림체");
constexpr qreal TextPoints = 8;
constexpr qreal TextHeightMm = 3.5;
} // namespace

BarcodeView::BarcodeView(const QRectF &bounds, ReportDataSet *dataSet, const QString &fieldName)
    : ReportObject(bounds)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{}

void BarcodeView::loadData(const PrintContext &context)
{
    // Without a data set or a field name, the text given to setValue stays in place.
    if (m_dataSet && !m_fieldName.isEmpty())
        m_value = ValueFormat::format(m_dataSet->value(context.recordNo(), m_fieldName), QString()).trimmed();
}

void BarcodeView::emitTo(PreparedPage &page, QPointF origin, TextLayout &layout, const PrintContext &) const
{
    if (!isVisible())
        return;
    const QRectF rect = bounds().translated(origin);
    for (const PreparedLine &line : m_frame.lines(rect))
        page.addLine(line);
    // The frame is already on the page here, so an empty or unencodable value prints its frame
    // without bars or text.
    const auto symbol = Code128::encode(m_value);
    if (!symbol)
        return;
    const qreal barHeight = m_showText ? rect.height() - TextHeightMm : rect.height();
    // A symbol of 90 modules needs 110 with its quiet zones: bounds 55 mm wide would allow 0.5 mm,
    // so the 0.33 limit applies, while 22 mm shrinks the module to 0.2 mm.
    const qreal module = qMin(MaxModuleMm, rect.width() / (symbol->modules + 2 * QuietModules));
    const qreal symbolWidth = symbol->modules * module;
    // Left and right alignment add the quiet zone themselves; centring needs no offset, because
    // the module width already leaves room for it on both sides.
    qreal left = rect.left() + QuietModules * module;
    if (m_hAlign == HAlign::Right)
        left = rect.right() - QuietModules * module - symbolWidth;
    else if (m_hAlign == HAlign::Center)
        left = rect.left() + (rect.width() - symbolWidth) / 2;
    for (const Code128::Bar &bar : symbol->bars)
        page.addBar({QRectF(left + bar.start * module, rect.top(), bar.width * module, barHeight), Qt::black,
                     name()});
    if (m_showText)
        emitText(page, QRectF(rect.left(), rect.top() + barHeight, rect.width(), TextHeightMm), layout);
}

void BarcodeView::emitText(PreparedPage &page, const QRectF &rect, TextLayout &layout) const
{
    PreparedText text;
    text.objectName = name();
    text.bounds = rect;
    text.text = m_value;
    text.family = ReportFonts::family(TextFont);
    text.pointSize = TextPoints;
    text.hAlign = HAlign::Center;
    text.words = layout
                     .layout(m_value, ReportFonts::resolvedFont(text.family, TextPoints, false), rect,
                             HAlign::Center, VAlign::Center, false)
                     .words;
    page.addText(std::move(text));
}

} // namespace kestrel::report
