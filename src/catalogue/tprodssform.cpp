/*
 * Builds and lays out a dialog for one product, with a picture, texts and a price column in a
 * header and further pictures stacked beneath it in a scroll area. The constructor creates the
 * widgets once, and layoutContents then places them by hand, again after each show, resize or
 * addPictures. The row, the unit price and the quantity box are the shared state behind the amount
 * field. An event filter on the header's widgets turns a click on the cart icon into
 * addToCartRequested and Escape into reject.
 */
#include "catalogue/tprodssform.h"

#include "catalogue/catalogueui.h"
#include "catalogue/productpages.h"
#include "util/amounttext.h"
#include "util/picture.h"

#include <QBuffer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestrel {

namespace {
constexpr int headerLeft = 50;
constexpr int headerTop = 20;
constexpr int headerPictureWidth = 200;
constexpr int textLeft = 260;
// Equals bevelFromRight plus 20, so the texts stop 20 pixels before the vertical rule.
constexpr int rightColumnReserve = 170;
constexpr int bevelFromRight = 150;
constexpr int priceColumnOffset = 20;
constexpr int quantityWidth = 100;

QLabel *headerLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    return label;
}

// " ,0원;- ,0원": a blank before the figure, a minus sign before the blank.
QString amountText(qint64 amount)
{
    // The sign is written by hand and the figure formatted without it, so -2500 gives "- 2,500원"
    // and 2500 gives " 2,500원".
    return (amount < 0 ? QStringLiteral("- ") : QStringLiteral(" ")) + formatThousands(qAbs(amount)) +
           QStringLiteral("원");
}

void makeWhite(QWidget *widget)
{
    // A child widget does not paint its own palette background unless auto-fill is on, so the
    // colour alone would have no effect.
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
}
} // namespace

// The height follows the width in whole pixels, rounded down: 400x300 becomes 200x150 and 300x100
// becomes 200x66. Multiplying before dividing keeps the ratio from being cut to an integer first.
// A null image has width 0 and takes the square, which also avoids a division by zero.
QSize TProdSSForm::headerPictureSize(const QSize &picture)
{
    if (picture.width() <= 0)
        return {headerPictureWidth, headerPictureWidth};
    return {headerPictureWidth, picture.height() * headerPictureWidth / picture.width()};
}

TProdSSForm::TProdSSForm(const CatalogueRow &row, const QImage &picture, int quantity, QWidget *mainWindow)
    : QDialog(mainWindow)
    , m_row(row)
    , m_unitPrice(productpages::unitPrice(row))
{
    setObjectName(QStringLiteral("TProdSSForm"));
    setWindowTitle(QStringLiteral("상품상세보기"));
    if (mainWindow) {
        // The size has to be set before the move, since rect().center() depends on it, and before
        // buildHeader, which reads width().
        resize(mainWindow->size());
        move(mainWindow->geometry().center() - rect().center());
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *pnRight = new QWidget(this);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    makeWhite(pnRight);
    outer->addWidget(pnRight);
    auto *rightLayout = new QVBoxLayout(pnRight);
    rightLayout->setContentsMargins(10, 10, 10, 10);
    auto *pnPage = new QWidget(pnRight);
    pnPage->setObjectName(QStringLiteral("pnPage"));
    auto *pageLayout = new QHBoxLayout(pnPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *btnOK = new QPushButton(QStringLiteral("확인"), pnPage);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    pageLayout->addStretch();
    pageLayout->addWidget(btnOK);
    rightLayout->addWidget(pnPage);
    m_sbProd = new QScrollArea(pnRight);
    m_sbProd->setObjectName(QStringLiteral("sbProd"));
    m_sbProd->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    m_contents = new QWidget;
    makeWhite(m_contents);
    m_sbProd->setWidget(m_contents);
    // The contents follow the viewport's width but never shrink below their minimum height, which
    // layoutContents sets to make the area scroll.
    m_sbProd->setWidgetResizable(true);
    rightLayout->addWidget(m_sbProd, 1);
    // Needs m_contents and the outer layout, so it runs after both exist; layoutContents in turn
    // needs every header widget.
    buildHeader(picture, quantity);
    layoutContents();
}

void TProdSSForm::buildHeader(const QImage &picture, int quantity)
{
    const QSize pictureSize = headerPictureSize(picture.size());
    m_header = new QWidget(m_contents);
    m_header->setObjectName(QStringLiteral("pnHeader"));
    m_header->setProperty("Tag", m_row.text(CatalogueRow::SEQNO));
    makeWhite(m_header);
    // The picture's height plus 10 pixels above and below it. This height is final: layoutContents
    // changes only the header's width and position.
    m_header->resize(qMax(0, width() - 2 * headerLeft), pictureSize.height() + 20);

    m_imgProd = headerLabel(m_header, "imgProd");
    m_imgProd->setGeometry(QRect(QPoint(10, 10), pictureSize));
    m_imgProd->setScaledContents(true);
    m_imgProd->setFocusPolicy(Qt::StrongFocus);
    m_imgProd->setStyleSheet(
        QStringLiteral("QLabel { border: none; } QLabel:hover { border: 1px solid gray; }"));
    if (!picture.isNull())
        m_imgProd->setPixmap(QPixmap::fromImage(picture));

    m_lbName = headerLabel(m_header, "lbName");
    QFont bold = m_lbName->font();
    bold.setBold(true);
    m_lbName->setFont(bold);
    m_lbName->setText(m_row.text(CatalogueRow::PRODNM));
    m_lbSpec = headerLabel(m_header, "lbSpec");
    m_lbSpec->setText(m_row.text(CatalogueRow::GYUKUK));
    m_lbRemark = headerLabel(m_header, "lbRemark");
    m_lbRemark->setWordWrap(true);
    m_lbRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbRemark->setText(m_row.text(CatalogueRow::BIGO01));

    m_bevel = new QFrame(m_header);
    m_bevel->setObjectName(QStringLiteral("bvRight"));
    m_bevel->setFrameShape(QFrame::VLine);
    m_bevel->setFrameShadow(QFrame::Sunken);
    // Belongs to the dialog's outer layout, not to the header, so it stays below the scroll area
    // while the contents scroll.
    auto *bottomBevel = new QFrame(this);
    bottomBevel->setFrameShape(QFrame::HLine);
    bottomBevel->setFrameShadow(QFrame::Sunken);
    layout()->addWidget(bottomBevel);
    // Must come before the loop below, which installs the filter on m_seProd and m_imgCart.
    buildPriceColumn(quantity);
    for (QWidget *widget : {static_cast<QWidget *>(m_imgProd), static_cast<QWidget *>(m_lbName),
                            static_cast<QWidget *>(m_lbSpec), static_cast<QWidget *>(m_lbRemark),
                            static_cast<QWidget *>(m_seProd), static_cast<QWidget *>(m_imgCart)})
        widget->installEventFilter(this);
}

void TProdSSForm::buildPriceColumn(int quantity)
{
    const productpages::PriceTexts prices = productpages::priceTexts(m_row);
    m_lbConsumerPrice = headerLabel(m_header, "lbConsumerPrice");
    catalogueui::setUpConsumerPrice(m_lbConsumerPrice, 8);
    m_lbConsumerPrice->setText(prices.consumerPrice);
    m_lbConsumerPrice->adjustSize();
    // An explicit hide also holds when the header is shown later, so an empty consumer price
    // leaves no label behind.
    m_lbConsumerPrice->setVisible(!prices.consumerPrice.isEmpty());
    m_lbPrice = headerLabel(m_header, "lbPrice");
    m_lbPrice->setFont(catalogueui::tahoma(10));
    m_lbPrice->setText(prices.price);
    m_lbPrice->adjustSize();

    m_seProd = new QSpinBox(m_header);
    m_seProd->setObjectName(QStringLiteral("seProd"));
    catalogueui::setUpQuantityBox(m_seProd);
    // Set before the signal is connected: seProdOnChange writes to m_txtAmount, which does not
    // exist yet at this point.
    m_seProd->setValue(quantity);
    connect(m_seProd, &QSpinBox::valueChanged, this, &TProdSSForm::seProdOnChange);

    m_imgCart = headerLabel(m_header, "imgCart");
    m_imgCart->setPixmap(QPixmap::fromImage(catalogueui::cartIcon()));
    m_imgCart->setScaledContents(true);
    m_imgCart->setToolTip(catalogueui::cartHint());
    m_imgCart->setProperty("Tag", m_row.text(CatalogueRow::SEQNO));
    m_imgCart->setCursor(Qt::PointingHandCursor);

    m_txtAmount = new QLineEdit(m_header);
    m_txtAmount->setObjectName(QStringLiteral("txtAmount"));
    m_txtAmount->setReadOnly(true);
    m_txtAmount->setFrame(false);
    m_txtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtAmount->setFont(catalogueui::tahoma(10, true));
    m_txtAmount->setFocusPolicy(Qt::NoFocus);
    // Fills in the first amount, since no change signal has reached the slot so far.
    seProdOnChange();
}

void TProdSSForm::seProdOnChange()
{
    // Reads the box and not the quantity passed in, because the box limits values to its range.
    // The product is computed in 64 bits; 1500 times 3 shows " 4,500원".
    m_txtAmount->setText(amountText(m_unitPrice * m_seProd->value()));
}

// The right column follows the header's right edge; the texts take what is left of it.
void TProdSSForm::layoutContents()
{
    // For a window 1000 wide the header is 900 and the texts get 900 - 260 - 170 = 470, ending at
    // 730. The rule stands at 750 and the price column runs from 770 to 870. The qMax guards keep
    // narrow windows from producing negative sizes.
    const int headerWidth = qMax(0, width() - 2 * headerLeft);
    m_header->setGeometry(headerLeft, headerTop, headerWidth, m_header->height());
    const int textWidth = qMax(0, headerWidth - textLeft - rightColumnReserve);
    m_lbName->setGeometry(textLeft, 9, textWidth, 22);
    m_lbSpec->setGeometry(textLeft, 38, textWidth, 18);
    // The remark ends level with the picture's bottom edge; a picture too flat to reach below 58
    // leaves it no height.
    m_lbRemark->setGeometry(textLeft, 58, textWidth, qMax(0, m_imgProd->geometry().bottom() - 58));
    const int bevelLeft = headerWidth - bevelFromRight;
    m_bevel->setGeometry(bevelLeft, 4, 2, qMax(0, m_header->height() - 8));
    const int column = bevelLeft + priceColumnOffset;
    m_lbConsumerPrice->move(column, 10);
    m_lbPrice->move(column, 30);
    m_seProd->setGeometry(column, 60, quantityWidth, 22);
    // Right-aligned with the quantity box above it.
    m_imgCart->setGeometry(column + quantityWidth - 30, 90, 30, 30);
    m_txtAmount->setGeometry(column, 130, quantityWidth, 22);

    const int clientWidth = m_sbProd->viewport()->width();
    int y = headerTop + m_header->height();
    for (int i = 0; i < m_pictures.size(); ++i) {
        // Sizes are always worked out from the original image, not from the label, so repeated
        // resizing adds no rounding error.
        const QImage &image = m_pictureImages.at(i);
        QSize size = image.size();
        // Only images at least as wide as the viewport are scaled, to the header's width and not
        // the viewport's: with a 900 pixel header, 1800x1200 becomes 900x600. Narrower ones keep
        // their size. The second test prevents a division by zero.
        if (size.width() >= clientWidth && size.width() > 0)
            size = QSize(headerWidth, qRound(double(image.height()) / image.width() * headerWidth));
        m_pictures.at(i)->setGeometry((m_contents->width() - size.width()) / 2, y, size.width(),
                                      size.height());
        y += size.height();
    }
    // Without this minimum the scroll area would squeeze the contents to the viewport and cut off
    // the lower pictures.
    m_contents->setMinimumHeight(y);
}

void TProdSSForm::addPictures(const QList<QByteArray> &pictures)
{
    for (const QByteArray &bytes : pictures) {
        // QBuffer needs a non-const array; the copy shares its data until someone writes to it.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImage image;
        if (!LoadPictureFromStream(image, buffer, copy.size()) || image.isNull())
            continue;
        auto *label = new QLabel(m_contents);
        // Numbered by the pictures loaded so far, so skipped ones leave no gap in the names.
        label->setObjectName(QStringLiteral("imgPicture") + QString::number(m_pictures.size() + 1));
        label->setScaledContents(true);
        label->setPixmap(QPixmap::fromImage(image));
        // A child added to a parent that is already visible stays hidden until shown.
        label->show();
        m_pictures.append(label);
        // Both lists grow together, because layoutContents pairs label and image by index.
        m_pictureImages.append(image);
    }
    layoutContents();
}

void TProdSSForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The constructor measured the viewport before the layouts had been activated, so the
    // positions are worked out again.
    layoutContents();
    // Keeps the initial focus off the quantity box, on a widget whose key presses pass through
    // eventFilter.
    m_imgProd->setFocus();
}

void TProdSSForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutContents();
}

// Returning true consumes the event, so neither the watched widget nor the dialog handles it
// again.
bool TProdSSForm::eventFilter(QObject *watched, QEvent *event)
{
    // The type test comes first because the cast is valid only for key events.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == m_imgCart && event->type() == QEvent::MouseButtonRelease) {
        // Sends the quantity as it stands at the click, not the one the dialog was opened with.
        emit addToCartRequested(m_row, m_seProd->value());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kestrel
