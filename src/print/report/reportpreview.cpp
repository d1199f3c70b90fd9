/*
 * Shows prepared pages in a dialog, one at a time, with paging, zoom, printing and export. Page
 * and zoom changes all end in showPage(), which clamps the index, hands the page to the view and
 * refreshes the controls. The view only points into the dialog's own copy of the document and
 * draws the page into an image that later paint events reuse.
 */
#include "print/report/reportpreview.h"

#include "print/report/pagerenderer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrel::report {

// Shows one page at a zoom; the rendered picture is kept until the page or the zoom changes.
class PreviewPageView : public QWidget
{
public:
    explicit PreviewPageView(QWidget *parent)
        : QWidget(parent)
    {}

    // Takes a page that must outlive its display, or null for an empty sheet area of A4 size.
    // Dropping the cached image here makes the next paint event render again.
    void show(const PreparedPage *page, qreal zoom)
    {
        m_page = page;
        m_zoom = zoom;
        m_cache = QImage();
        const QSizeF paper = page ? page->paperSize() : QSizeF(210, 297);
        // At 96 dpi and zoom 1 a millimetre is 3.78 dots, so portrait A4 becomes 794 x 1123, and
        // 818 x 1147 with the margin on both sides.
        setFixedSize((paper * dotsPerMm()).toSize() + QSize(2 * Margin, 2 * Margin));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_page)
            return;
        if (m_cache.isNull())
            m_cache = rendered();
        painter.drawImage(QPoint(Margin, Margin), m_cache);
    }

private:
    static constexpr int Margin = 12;

    qreal dotsPerMm() const { return logicalDpiX() * m_zoom / 25.4; }

    QImage rendered() const
    {
        const qreal ratio = devicePixelRatioF();
        // Rendered in device pixels to stay sharp on scaled screens: at a ratio of 2 the A4 page
        // above is 1587 x 2245 pixels.
        const qreal k = dotsPerMm() * ratio;
        QImage image((m_page->paperSize() * k).toSize(), QImage::Format_RGB32);
        // The image carries the screen's resolution without the zoom, which enters only through
        // the scale passed to the renderer.
        image.setDotsPerMeterX(qRound(logicalDpiX() * ratio / 0.0254));
        image.setDotsPerMeterY(qRound(logicalDpiY() * ratio / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer::render(painter, *m_page, k);
        painter.end();
        // Set after painting, so the renderer works in raw pixels while drawImage() shows the
        // result at its logical size.
        image.setDevicePixelRatio(ratio);
        return image;
    }

    const PreparedPage *m_page = nullptr; // owned by the preview's document
    qreal m_zoom = 1.0;
    QImage m_cache;
};

namespace {
QString formatTitle(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("PDF");
    case ExportFormat::Bmp:
        return QStringLiteral("BMP");
    case ExportFormat::Tiff:
        return QStringLiteral("TIFF");
    case ExportFormat::Gif:
        return QStringLiteral("GIF");
    case ExportFormat::Jpeg:
        return QStringLiteral("JPEG");
    case ExportFormat::Spreadsheet:
        return QStringLiteral("Excel");
    }
    // Reached only for a value outside the enum.
    return {};
}
} // namespace

ReportPreview::ReportPreview(const PreparedDocument &document, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
    , m_view(new PreviewPageView(this))
    , m_scroll(new QScrollArea(this))
{
    setWindowTitle(QStringLiteral("미리보기"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createToolBar());
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    // Must come after the tool bar is built, because showPage() updates its page box and page
    // count.
    showPage(0);
}

QList<qreal> ReportPreview::zoomSteps()
{
    return {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}

QWidget *ReportPreview::createToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    const auto button = [&](const QString &text, auto slot) {
        auto *b = new QPushButton(text, bar);
        // In a dialog, Enter would otherwise press an auto-default button, for example while a
        // page number is being typed.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button(QStringLiteral("처음"), [this] { showPage(0); });
    button(QStringLiteral("이전"), &ReportPreview::previousPage);
    m_pageBox = new QSpinBox(bar);
    // The box counts pages from 1, showPage() from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    row->addWidget(m_pageBox);
    m_pageCount = new QLabel(bar);
    row->addWidget(m_pageCount);
    button(QStringLiteral("다음"), &ReportPreview::nextPage);
    button(QStringLiteral("마지막"), [this] { showPage(m_document.pageCount() - 1); });
    m_zoomBox = new QComboBox(bar);
    for (const qreal step : zoomSteps())
        m_zoomBox->addItem(QString::number(qRound(step * 100)) + u'%', step);
    // This entry carries no data, which is how the handler below tells it from the fixed steps.
    m_zoomBox->addItem(QStringLiteral("폭 맞춤"));
    m_zoomBox->setCurrentIndex(int(zoomSteps().indexOf(1.0)));
    // activated() fires only for a choice by the user, so setting the index in code does not
    // change the zoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const QVariant step = m_zoomBox->itemData(index);
        step.isValid() ? setZoom(step.toReal()) : fitWidth();
    });
    row->addWidget(m_zoomBox);
    button(QStringLiteral("인쇄"), &ReportPreview::printDocument);
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("내보내기"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    for (const ExportFormat format : ExportFilters::formats())
        menu->addAction(formatTitle(format), this, [this, format] { exportDocument(format); });
    exportButton->setMenu(menu);
    row->addWidget(exportButton);
    row->addStretch(1);
    button(QStringLiteral("닫기"), &ReportPreview::accept);
    return bar;
}

void ReportPreview::showPage(int index)
{
    // An empty document is handled apart, since its upper bound would be -1, below the lower one.
    if (m_document.isEmpty())
        index = 0;
    else
        index = qBound(0, index, m_document.pageCount() - 1);
    m_page = index;
    m_view->show(m_document.isEmpty() ? nullptr : &m_document.page(index), m_zoom);
    updateControls();
}

void ReportPreview::setZoom(qreal zoom)
{
    // The limits also cover fitWidth(), whose result can be tiny or negative in a very narrow
    // window.
    m_zoom = qBound<qreal>(0.1, zoom, 8.0);
    showPage(m_page);
}

void ReportPreview::fitWidth()
{
    const qreal paperWidth = m_document.isEmpty() ? 210 : m_document.page(m_page).paperSize().width();
    // Subtracts the view's margins (2 x 12) and keeps room for the vertical scroll bar whether or
    // not it is showing. A viewport of 900 with a 14 wide bar leaves 862, which for portrait A4 at
    // 96 dpi is a zoom of about 1.09.
    const int available =
        m_scroll->viewport()->width() - 24 - m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom(available / (paperWidth * logicalDpiX() / 25.4));
}

void ReportPreview::updateControls()
{
    // Without the blocker, changing the range or value would emit valueChanged and call showPage()
    // again from within itself.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setRange(1, qMax(1, m_document.pageCount()));
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(QStringLiteral("/ ") + QString::number(m_document.pageCount()));
}

bool ReportPreview::printDocument()
{
    // A copy, so that forcing the dialog on leaves the stored options as they were set.
    PrintOptions options = m_printOptions;
    options.showDialog = true;
    return ReportPrinter::print(m_document, options, this);
}

QStringList ReportPreview::exportDocument(ExportFormat format, const QString &fileName)
{
    QString target = fileName;
    if (target.isEmpty()) {
        const QString filter =
            formatTitle(format) + QStringLiteral(" (*") + ExportFilters::extension(format) + u')';
        target = QFileDialog::getSaveFileName(this, QStringLiteral("내보내기"), m_filters.fileName(format),
                                              filter);
        // The user cancelled the file dialog; nothing is written and no warning appears.
        if (target.isEmpty())
            return {};
    }
    QString error;
    const QStringList written = m_filters.exportDocument(m_document, format, target, &error);
    // The warning is only for a name chosen in the dialog. A caller that passed a file name gets
    // just the empty list.
    if (written.isEmpty() && fileName.isEmpty())
        QMessageBox::warning(this, QStringLiteral("내보내기"), error);
    return written;
}

} // namespace kestrel::report
