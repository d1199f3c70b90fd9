#include "catalogue/productcard.h"

#include "catalogue/catalogueui.h"
#include "catalogue/productpages.h"
#include "util/picture.h"

#include <QBuffer>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>

namespace kestrel {

namespace {
constexpr int pictureSide = 100;
constexpr int textLeft = 120;

QLabel *cardLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setGeometry(geometry);
    return label;
}

// The type is tested first, because the cast holds for mouse events alone. A press does not count,
// only the release of the left button.
bool isClick(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}
} // namespace

// The card's Tag is the product's SEQNO, while the Tag of the picture, the name and the cart icon
// is the record number; the two must not be mixed up.
ProductCard::ProductCard(const CatalogueRow &row, int recordNumber, QWidget *parent)
    : QFrame(parent)
    , m_row(row)
    , m_recordNumber(recordNumber)
{
    setObjectName(QStringLiteral("ProductCard"));
    setFixedSize(productpages::cardWidth, productpages::cardHeight);
    // A child widget does not paint its palette's window colour by itself; without this the white
    // set below would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setProperty("Tag", row.text(CatalogueRow::SEQNO));

    m_imgProd = cardLabel(this, "", QRect(10, 10, pictureSide, pictureSide));
    m_imgProd->setObjectName(QStringLiteral("Prod") + QString::number(recordNumber));
    m_imgProd->setProperty("Tag", recordNumber);
    m_imgProd->setAlignment(Qt::AlignCenter);
    // A label takes no focus by default; this lets the picture be reached by a click or the Tab
    // key.
    m_imgProd->setFocusPolicy(Qt::StrongFocus);
    m_imgProd->setCursor(Qt::PointingHandCursor);
    // A light placeholder until the picture arrives.
    m_imgProd->setAutoFillBackground(true);
    QPalette placeholder = m_imgProd->palette();
    placeholder.setColor(QPalette::Window, QColor(240, 240, 240));
    m_imgProd->setPalette(placeholder);

    m_seQty = new QSpinBox(this);
    m_seQty->setObjectName(QStringLiteral("seQty"));
    m_seQty->setGeometry(15, 115, 45, 22);
    catalogueui::setUpQuantityBox(m_seQty);

    m_imgCart = cardLabel(this, "imgCart", QRect(64, 110, 30, 30));
    m_imgCart->setPixmap(QPixmap::fromImage(catalogueui::cartIcon()));
    m_imgCart->setScaledContents(true);
    m_imgCart->setToolTip(catalogueui::cartHint());
    m_imgCart->setProperty("Tag", recordNumber);
    m_imgCart->setCursor(Qt::PointingHandCursor);

    // Has to come before the loop, which needs the name label made in there.
    buildTexts();
    for (QWidget *clickable : {static_cast<QWidget *>(m_imgProd), static_cast<QWidget *>(m_lbName),
                               static_cast<QWidget *>(m_imgCart)})
        clickable->installEventFilter(this);
}

void ProductCard::buildTexts()
{
    m_lbName = cardLabel(this, "lbName", QRect(textLeft, 20, productpages::cardWidth - pictureSide - 25, 18));
    // A name wider than the label ends with "…"; the whole name is in its tooltip.
    const QString name = m_row.text(CatalogueRow::PRODNM);
    const QString shown = m_lbName->fontMetrics().elidedText(name, Qt::ElideRight, m_lbName->width());
    m_lbName->setText(shown);
    if (shown != name)
        m_lbName->setToolTip(name);
    m_lbName->setProperty("Tag", m_recordNumber);
    m_lbName->setCursor(Qt::PointingHandCursor);
    QPalette blue = m_lbName->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_lbName->setPalette(blue);

    m_lbSpec = cardLabel(this, "lbSpec", QRect(textLeft, 40, 110, 40));
    m_lbSpec->setWordWrap(true);
    m_lbSpec->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lbSpec->setText(m_row.text(CatalogueRow::GYUKUK));

    m_lbRemark = cardLabel(this, "lbRemark", QRect(textLeft, 60, 110, 0));
    m_lbRemark->setWordWrap(true);
    m_lbRemark->setText(m_row.text(CatalogueRow::BIGO01));
    m_lbRemark->resize(110, m_lbRemark->text().isEmpty() ? 0 : m_lbRemark->heightForWidth(110));

    const productpages::PriceTexts prices = productpages::priceTexts(m_row);
    m_lbPrice = cardLabel(this, "lbPrice", QRect(textLeft, 90, 115, 18));
    m_lbPrice->setFont(catalogueui::tahoma(12, true));
    m_lbPrice->setText(prices.price);
    m_lbPrice->adjustSize();

    m_lbConsumerPrice = cardLabel(this, "lbConsumerPrice", QRect(textLeft, 107, 115, 14));
    catalogueui::setUpConsumerPrice(m_lbConsumerPrice, 8);
    m_lbConsumerPrice->setText(prices.consumerPrice);
    m_lbConsumerPrice->adjustSize();
    m_lbConsumerPrice->setVisible(!prices.consumerPrice.isEmpty());
}

int ProductCard::quantity() const
{
    return m_seQty->value();
}

// The card decodes its picture at the card's size (a JPEG decodes scaled, much faster); the full
// picture is decoded when asked for, by the detail window. No widgets here: pages decode their
// pictures on two threads.
ProductCard::CardPicture ProductCard::decodeCardPicture(const QByteArray &bytes)
{
    const QSize box(pictureSide, pictureSide);
    CardPicture decoded;
    // No bytes means the product has no picture, and the shipped one stands in with its own size
    // as the full size.
    if (bytes.isEmpty()) {
        decoded.shown = catalogueui::noImage();
        decoded.fullSize = decoded.shown.size();
    } else {
        // QBuffer wants a non-const array. The copy shares its data with the original, so the
        // picture is not duplicated for reading.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        decoded.fullSize = reader.size();
        // The size comes from the header before decoding. A 400 x 300 picture is read at 100 x 75;
        // a small one grows, 50 x 40 to 100 x 80. When the format tells no size, the loader below
        // takes over.
        if (decoded.fullSize.isValid()) {
            reader.setScaledSize(decoded.fullSize.scaled(box, Qt::KeepAspectRatio));
            decoded.shown = reader.read();
        }
        if (decoded.shown.isNull()) {
            // The reader has moved the buffer on, so the second attempt must start from the
            // beginning. If this fails too, the shown image stays null and the full size is 0 x 0.
            buffer.seek(0);
            LoadPictureFromStream(decoded.shown, buffer, copy.size());
            decoded.fullSize = decoded.shown.size();
        }
    }
    // Meant for the shipped picture and the second attempt, which come in their own size; a scaled
    // read already fits the box. Smaller ones are not enlarged here.
    if (!decoded.shown.isNull() &&
        (decoded.shown.width() > box.width() || decoded.shown.height() > box.height()))
        decoded.shown = decoded.shown.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

// Decodes on the calling thread; a caller with a picture already decoded uses the other form.
void ProductCard::setPicture(const QByteArray &bytes, const QString &hint)
{
    setPicture(bytes, hint, decodeCardPicture(bytes));
}

// Touches labels and makes a pixmap, so it belongs on the GUI thread even when the decoding was
// done on another.
void ProductCard::setPicture(const QByteArray &bytes, const QString &hint, const CardPicture &decoded)
{
    m_row.picture = bytes;
    m_imgProd->setToolTip(bytes.isEmpty() ? QString() : hint);
    m_pictureSize = decoded.fullSize;
    // Set for empty bytes as well: it means the answer has arrived, not that there is a picture.
    // picture() relies on the difference.
    m_hasPicture = true;
    m_imgProd->setAutoFillBackground(false);
    // Bytes that could not be decoded leave the label without a pixmap, and its grey fill is
    // already off.
    if (!decoded.shown.isNull())
        m_imgProd->setPixmap(QPixmap::fromImage(decoded.shown));
}

// Decodes afresh at each call and keeps no result, so callers should hold on to the image.
QImage ProductCard::decodedPicture() const
{
    QImage image;
    QByteArray copy = m_row.picture;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    LoadPictureFromStream(image, buffer, copy.size());
    return image;
}

// Gives a null image before setPicture() has run, the shipped picture when the product has none,
// and otherwise the full-size one.
QImage ProductCard::picture() const
{
    if (!m_hasPicture)
        return {};
    return m_row.picture.isEmpty() ? catalogueui::noImage() : decodedPicture();
}

void ProductCard::resetQuantity()
{
    m_seQty->setValue(1);
}

void ProductCard::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    emit hovered();
}

bool ProductCard::eventFilter(QObject *watched, QEvent *event)
{
    // The picture shows a thin border while the mouse is over it.
    if (watched == m_imgProd && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_imgProd->setFrameShape(event->type() == QEvent::Enter ? QFrame::Box : QFrame::NoFrame);
    if (watched == m_lbName && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = m_lbName->font();
        font.setUnderline(event->type() == QEvent::Enter);
        m_lbName->setFont(font);
    }
    // The filter is installed on three labels, so what is not the cart icon is the picture or the
    // name, and both open the detail window. Returning true ends the event here and keeps the
    // release from the label.
    if (isClick(event)) {
        if (watched == m_imgCart)
            emit addToCartRequested(m_row, quantity());
        else
            emit detailRequested(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kestrel
