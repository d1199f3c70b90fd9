#pragma once

#include "catalogue/cataloguerow.h"

#include <QFrame>
#include <QImage>

class QLabel;
class QSpinBox;

namespace kestrel {

// One product of a page, 240 × 150: picture, name link, specification, remark, the shop's price, the
// struck-out consumer price, a quantity box and the cart icon. It carries its catalogue row; the
// picture is a placeholder until setPicture() brings the row's own (or the no-picture image).
class ProductCard : public QFrame
{
    Q_OBJECT

public:
    // recordNumber: the row's 1-based record number in the result, the picture's name suffix.
    ProductCard(const CatalogueRow &row, int recordNumber, QWidget *parent = nullptr);

    const CatalogueRow &row() const { return m_row; }
    int recordNumber() const { return m_recordNumber; }
    int quantity() const;
    // The picture at its own size (the no-picture image for a row without one); null before it came.
    QImage picture() const;
    QSize pictureSize() const { return m_pictureSize; }
    bool hasPicture() const { return m_hasPicture; }

    // A picture decoded for a card: at most 100 × 100, and the picture's own size.
    struct CardPicture
    {
        QImage shown;
        QSize fullSize;
    };
    // Safe on any thread.
    static CardPicture decodeCardPicture(const QByteArray &bytes);

    // The row's picture with its bytes (handed on with the row) and its file name as the hint; without
    // bytes the no-picture image with an empty hint.
    void setPicture(const QByteArray &bytes, const QString &hint);
    void setPicture(const QByteArray &bytes, const QString &hint, const CardPicture &decoded);
    // After the cart took the product the quantity starts again at 1.
    void resetQuantity();

    QLabel *imgProd() const { return m_imgProd; }
    QLabel *lbName() const { return m_lbName; }
    QLabel *lbSpec() const { return m_lbSpec; }
    QLabel *lbRemark() const { return m_lbRemark; }
    QLabel *lbPrice() const { return m_lbPrice; }
    QLabel *lbConsumerPrice() const { return m_lbConsumerPrice; }
    QSpinBox *seQty() const { return m_seQty; }
    QLabel *imgCart() const { return m_imgCart; }

signals:
    void addToCartRequested(const kestrel::CatalogueRow &row, int quantity);
    void detailRequested(kestrel::ProductCard *card);
    void hovered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void buildTexts();
    QImage decodedPicture() const;

    CatalogueRow m_row;
    int m_recordNumber;
    QSize m_pictureSize;
    bool m_hasPicture = false;
    QLabel *m_imgProd = nullptr;
    QLabel *m_lbName = nullptr;
    QLabel *m_lbSpec = nullptr;
    QLabel *m_lbRemark = nullptr;
    QLabel *m_lbPrice = nullptr;
    QLabel *m_lbConsumerPrice = nullptr;
    QSpinBox *m_seQty = nullptr;
    QLabel *m_imgCart = nullptr;
};

} // namespace kestrel
