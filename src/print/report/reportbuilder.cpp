/*
 * Helpers that build a report from positions, fonts and frames: a page first, then bands on it,
 * then memos and barcodes in the bands. Each returns a plain pointer for further setup, while the
 * new object is handed to its parent. Unit-price digits are looked up while a field memo is being
 * created, so they must be set on the report before that.
 */
#include "print/report/reportbuilder.h"

#include "print/report/band.h"
#include "print/report/barcodeview.h"
#include "print/report/report.h"
#include "print/report/reportpage.h"
#include "print/report/textmemo.h"

namespace kestrel::report {

namespace {
// Doubles as a marker: a numeric field memo asking for exactly this format gets the report's
// unit-price format instead.
const QString DigitsFormat = QStringLiteral("%2.0n");

QString unitPriceFormat(int digitCode)
{
    switch (digitCode) {
    case -2:
        return QStringLiteral("%2.1f");
    case -3:
        return QStringLiteral("%2.2f");
    // Other codes, including the 0 a new report starts with, keep the format without decimals.
    default:
        return DigitsFormat;
    }
}

void style(TextMemo *memo, const QString &fontName, qreal fontSize, HAlign hAlign, VAlign vAlign,
           FrameSides frame)
{
    memo->setFontName(fontName);
    memo->setFontSize(fontSize);
    memo->setHAlign(hAlign);
    memo->setVAlign(vAlign);
    memo->setFrameSides(frame);
}
} // namespace

ReportPage *CreateReportPage(Report &report, QPageLayout::Orientation orientation)
{
    return report.addPage(orientation);
}

Band *CreatePageBand(ReportPage *page, PageBandKind kind, qreal top, qreal height)
{
    const bool header = kind == PageBandKind::Header;
    return page->addBand(
        std::make_unique<Band>(header ? BandKind::PageHeader : BandKind::PageFooter, top, height),
        header ? QStringLiteral("PageHeader") : QStringLiteral("PageFooter"));
}

Band *CreateDataBand(ReportPage *page, ReportDataSet *dataSet, qreal top, qreal height)
{
    // Taken before the new band is added, which would otherwise count itself. Only the page's
    // first data band is left off demand; later ones are marked for hooks to show by name.
    const bool first = page->dataBands().isEmpty();
    Band *band = page->addBand(std::make_unique<Band>(BandKind::MasterData, top, height),
                               QStringLiteral("MasterData"));
    band->setDataSet(dataSet);
    band->setOnDemand(!first);
    return band;
}

TextMemo *CreateTextMemo(Band *parent, const QString &fontName, qreal left, qreal top, qreal width,
                         qreal height, qreal fontSize, HAlign hAlign, VAlign vAlign, FrameSides frame,
                         const QString &text, bool hasText)
{
    auto *memo =
        parent->add(std::make_unique<TextMemo>(QRectF(left, top, width, height)), QStringLiteral("Memo"));
    style(memo, fontName, fontSize, hAlign, vAlign, frame);
    // Without hasText the memo's text is left untouched and the text argument is ignored.
    if (hasText)
        memo->setText(text);
    return memo;
}

FieldMemo *CreateFieldMemo(Band *band, const QString &fontName, qreal left, qreal top, qreal width,
                           qreal height, qreal fontSize, HAlign hAlign, VAlign vAlign, ReportDataSet *dataSet,
                           const QString &fieldName, FrameSides frame, const QString &format, FieldKind kind,
                           bool salesDigits)
{
    auto *memo =
        band->add(std::make_unique<FieldMemo>(QRectF(left, top, width, height), dataSet, fieldName, kind),
                  QStringLiteral("Memo"));
    style(memo, fontName, fontSize, hAlign, vAlign, frame);
    // The comparison is exact, so a format differing in a single character is used as given, as
    // are the formats of text fields.
    const bool digits = kind == FieldKind::Numeric && format == DigitsFormat;
    // With sales code -3 and salesDigits true, "%2.0n" turns into "%2.2f"; with salesDigits false
    // the purchase code decides. The band must already belong to a report, as its digits are read
    // through it.
    memo->setDisplayFormat(digits ? unitPriceFormat(band->report()->unitPriceDigits(salesDigits)) : format);
    return memo;
}

BarcodeView *CreateBarcodeView(Band *parent, bool showText, qreal left, qreal top, qreal width, qreal height,
                               HAlign hAlign, ReportDataSet *dataSet, const QString &fieldName,
                               FrameSides frame)
{
    constexpr qreal Shift = 0.5;
    // The top moves down by Shift and the height shrinks by as much, so the bottom edge stays put:
    // top 10 and height 8 become 10.5 and 7.5, both ending at 18.
    auto *barcode = parent->add(
        std::make_unique<BarcodeView>(QRectF(left, top + Shift, width, height - Shift), dataSet, fieldName),
        QStringLiteral("BarCode"));
    barcode->setShowText(showText);
    barcode->setHAlign(hAlign);
    // Only the sides are given; colour, width and line style keep the defaults of Frame.
    barcode->setFrame(Frame{frame});
    return barcode;
}

} // namespace kestrel::report
