#pragma once

#include "print/report/reportobject.h"
#include "print/report/textlayout.h"

namespace kestrel::report {

class ReportDataSet;

// A Code 128 barcode of a field of the current record, its bars fitted into the bounds (with quiet
// zones) and aligned; the human-readable text, when shown, is drawn below in the report font.
class BarcodeView : public ReportObject
{
public:
    BarcodeView(const QRectF &bounds, ReportDataSet *dataSet, const QString &fieldName);

    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    bool showText() const { return m_showText; }
    void setShowText(bool show) { m_showText = show; }
    HAlign hAlign() const { return m_hAlign; }
    void setHAlign(HAlign align) { m_hAlign = align; }
    Frame frame() const { return m_frame; }
    void setFrame(const Frame &frame) { m_frame = frame; }

    void loadData(const PrintContext &context) override;
    void emitTo(PreparedPage &page, QPointF origin, TextLayout &layout,
                const PrintContext &context) const override;

    // Widest module drawn, and the quiet zone on either side in modules.
    static constexpr qreal MaxModuleMm = 0.33;
    static constexpr int QuietModules = 10;

private:
    void emitText(PreparedPage &page, const QRectF &rect, TextLayout &layout) const;

    ReportDataSet *m_dataSet; // not owned
    QString m_fieldName;
    QString m_value;
    bool m_showText = true;
    HAlign m_hAlign = HAlign::Left;
    Frame m_frame;
};

} // namespace kestrel::report
