#pragma once

// The building routines every document layout uses. Each creates one object, names it after its
// kind with the lowest free number ("Page1", "MasterData1", "Memo7") and returns it; the report owns
// it. Positions and sizes are millimetres from the parent's top-left corner.

#include "print/report/fieldmemo.h"
#include "print/report/frame.h"
#include "print/report/textlayout.h"

#include <QPageLayout>
#include <QString>

namespace kestrel::report {

class Band;
class BarcodeView;
class Report;
class ReportDataSet;
class ReportPage;
class TextMemo;

enum class PageBandKind { Header = 0, Footer = 1 };

// A4 page in the given orientation.
ReportPage *CreateReportPage(Report &report, QPageLayout::Orientation orientation);
Band *CreatePageBand(ReportPage *page, PageBandKind kind, qreal top, qreal height);
// A master data band over dataSet. The page's first data band runs over the records; later ones
// (the blank-row band) print only when a hook shows them.
Band *CreateDataBand(ReportPage *page, ReportDataSet *dataSet, qreal top, qreal height);
// The text is set only when hasText is true, so an option can switch a text off and keep its frame.
TextMemo *CreateTextMemo(Band *parent, const QString &fontName, qreal left, qreal top, qreal width,
                         qreal height, qreal fontSize, HAlign hAlign, VAlign vAlign, FrameSides frame,
                         const QString &text, bool hasText);
// A numeric cell created with "%2.0n" shows unit prices in the report's digit setting instead
// (sales or purchase code: -2 gives "%2.1f", -3 "%2.2f"); other formats are kept as given.
FieldMemo *CreateFieldMemo(Band *band, const QString &fontName, qreal left, qreal top, qreal width,
                           qreal height, qreal fontSize, HAlign hAlign, VAlign vAlign, ReportDataSet *dataSet,
                           const QString &fieldName, FrameSides frame, const QString &format, FieldKind kind,
                           bool salesDigits);
// Code 128 of the field, placed 0.5 mm lower and made 0.5 mm shorter than the bounds given.
BarcodeView *CreateBarcodeView(Band *parent, bool showText, qreal left, qreal top, qreal width, qreal height,
                               HAlign hAlign, ReportDataSet *dataSet, const QString &fieldName,
                               FrameSides frame);

} // namespace kestrel::report
