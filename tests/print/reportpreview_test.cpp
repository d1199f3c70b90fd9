/*
 * Drives the preview window over a three page sample order. The tests use the widget's public
 * calls and the child widgets found by type, and compare page number, view size, drawn pixels and
 * exported file with what the document holds. The preview receives its own PreparedDocument, so
 * nothing of the report is needed while it is open.
 */
#include "samplelayout.h"

#include "print/report/prepareddocument.h"
#include "print/report/reportpreview.h"

#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poppler-qt6.h>

using namespace kestrel::report;

namespace {

// At 24 rows per page, 60 lines fill pages of 24, 24 and 12 rows. The report and its data end
// here, and the document is returned without them.
PreparedDocument threePages()
{
    const auto lines = sample::sampleLines(60);
    Report report;
    sample::buildSampleOrder(report, lines.get());
    PreparedDocument document;
    report.prepare(document);
    return document;
}

// The steps build on each other. Pages count from 0 in the preview and from 1 in the spin box;
// moves past either end stop at the first or last page.
TEST(ReportPreview, NavigatesWithinTheDocument)
{
    ReportPreview preview(threePages());
    preview.show();
    auto *pageBox = preview.findChild<QSpinBox *>();
    ASSERT_TRUE(pageBox);
    struct Step
    {
        std::function<void()> action;
        int page;
    };
    const Step steps[] = {
        {[&] { preview.nextPage(); }, 1},     {[&] { preview.nextPage(); }, 2},
        {[&] { preview.nextPage(); }, 2},     {[&] { preview.showPage(-4); }, 0},
        {[&] { preview.previousPage(); }, 0}, {[&] { pageBox->setValue(3); }, 2},
        {[&] { preview.showPage(1); }, 1},
    };
    for (const Step &step : steps) {
        step.action();
        EXPECT_EQ(preview.currentPage(), step.page);
        EXPECT_EQ(pageBox->value(), step.page + 1);
    }
    EXPECT_EQ(pageBox->maximum(), 3);
}

TEST(ReportPreview, ZoomScalesThePage)
{
    ReportPreview preview(threePages());
    preview.show();
    QWidget *view = preview.findChild<QScrollArea *>()->widget();
    preview.setZoom(1.0);
    const QSize normal = view->size();
    preview.setZoom(2.0);
    // 24 pixels of the width are treated as fixed, so just the remainder doubles with the zoom.
    EXPECT_NEAR(view->width() - 24, 2 * (normal.width() - 24), 2);
    EXPECT_NEAR(double(view->height()) / view->width(), double(normal.height()) / normal.width(), 0.01);
    // The page is drawn: a grab of the view has dark text pixels on white paper.
    const QImage shot = view->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        // Looks at every second pixel in both directions, a quarter of the image, which is enough
        // to tell text from blank paper.
        for (int x = 0; x < shot.width(); x += 2)
            dark += qGray(shot.pixel(x, y)) < 80;
    }
    EXPECT_GT(dark, 500);
}

TEST(ReportPreview, ExportsTheDocumentItShows)
{
    QTemporaryDir dir;
    ReportPreview preview(threePages());
    const QString file = dir.filePath(QStringLiteral("preview.pdf"));
    EXPECT_EQ(preview.exportDocument(ExportFormat::Pdf, file), QStringList{file});
    // Declared after the temporary directory, so the PDF is closed before the directory is
    // removed.
    const std::unique_ptr<Poppler::Document> pdf(Poppler::Document::load(file));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), preview.document().pageCount());
}

} // namespace
