#pragma once

#include "catalogue/cataloguerow.h"

#include <QDialog>
#include <QImage>
#include <QList>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace kestrel {

// `TProdSSForm` "상품상세보기": one product larger, with its texts, prices, a quantity with the
// running amount and the cart icon, and its further pictures below at the window's width.
class TProdSSForm : public QDialog
{
    Q_OBJECT

public:
    // row and picture: the card's; quantity: the card's quantity box.
    TProdSSForm(const CatalogueRow &row, const QImage &picture, int quantity, QWidget *mainWindow);

    // Further pictures below the header, in their order; a picture that does not load is left out.
    void addPictures(const QList<QByteArray> &pictures);

    // The go-to-cart flag: the cart sets it when the shop chose to see the cart after adding from here.
    bool GoToCart() const { return m_goToCart; }
    void setGoToCart(bool on) { m_goToCart = on; }

    qint64 unitPrice() const { return m_unitPrice; }
    QWidget *header() const { return m_header; }
    QLabel *imgProd() const { return m_imgProd; }
    QSpinBox *seProd() const { return m_seProd; }
    QLineEdit *txtAmount() const { return m_txtAmount; }
    QLabel *imgCart() const { return m_imgCart; }
    QScrollArea *sbProd() const { return m_sbProd; }
    QList<QLabel *> pictures() const { return m_pictures; }

    // The header picture's size for a card picture (its width scaled to 200); a picture without
    // width counts as square.
    static QSize headerPictureSize(const QSize &picture);

signals:
    void addToCartRequested(const kestrel::CatalogueRow &row, int quantity);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader(const QImage &picture, int quantity);
    void buildPriceColumn(int quantity);
    void seProdOnChange();
    void layoutContents();

    CatalogueRow m_row;
    qint64 m_unitPrice = 0;
    bool m_goToCart = false;
    QWidget *m_contents = nullptr;
    QScrollArea *m_sbProd = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_imgProd = nullptr;
    QLabel *m_lbName = nullptr;
    QLabel *m_lbSpec = nullptr;
    QLabel *m_lbRemark = nullptr;
    QFrame *m_bevel = nullptr;
    QLabel *m_lbConsumerPrice = nullptr;
    QLabel *m_lbPrice = nullptr;
    QSpinBox *m_seProd = nullptr;
    QLabel *m_imgCart = nullptr;
    QLineEdit *m_txtAmount = nullptr;
    QList<QLabel *> m_pictures;
    QList<QImage> m_pictureImages;
};

} // namespace kestrel
