#pragma once

#include "print/report/exportfilters.h"
#include "print/report/prepareddocument.h"
#include "print/report/reportprinter.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace kestrel::report {

class PreviewPageView;

// The preview window: page navigation, zoom, print and export of a prepared document. It keeps its
// own copy of the prepared pages (nothing is prepared again) and caches the rendered page.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(const PreparedDocument &document, QWidget *parent = nullptr);

    void setPrintOptions(const PrintOptions &options) { m_printOptions = options; }
    void setExportFilters(const ExportFilters &filters) { m_filters = filters; }
    const PrintOptions &printOptions() const { return m_printOptions; }
    const ExportFilters &exportFilters() const { return m_filters; }

    const PreparedDocument &document() const { return m_document; }
    int currentPage() const { return m_page; }
    qreal zoom() const { return m_zoom; }

    static QList<qreal> zoomSteps();

public slots:
    void showPage(int index);
    void nextPage() { showPage(m_page + 1); }
    void previousPage() { showPage(m_page - 1); }
    void setZoom(qreal zoom);
    void fitWidth();
    // Prints with the print dialog, on the printer and copies of the print options.
    bool printDocument();
    // Writes through one filter; asks for the file name when fileName is empty.
    QStringList exportDocument(ExportFormat format, const QString &fileName = QString());

private:
    QWidget *createToolBar();
    void updateControls();

    PreparedDocument m_document;
    PrintOptions m_printOptions;
    ExportFilters m_filters;
    int m_page = 0;
    qreal m_zoom = 1.0;
    PreviewPageView *m_view;
    QScrollArea *m_scroll;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
};

} // namespace kestrel::report
