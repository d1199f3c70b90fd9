#include "catalogue/categorymenu.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kestrel {

namespace {
constexpr int popupWidth = 100;
} // namespace

CategoryMenu::CategoryMenu(QListWidget *amDBR, QListWidget *lbDBR, QWidget *pnJBR, QObject *parent)
    : QObject(parent)
    , m_amDBR(amDBR)
    , m_lbDBR(lbDBR)
    , m_pnJBR(pnJBR)
{
    // Without tracking, moves arrive only while a button is held. The filter sits on the viewport
    // because that is the widget in a list that receives them.
    m_amDBR->setMouseTracking(true);
    m_amDBR->viewport()->installEventFilter(this);
    m_pnJBR->setAutoFillBackground(true);
    QPalette white = m_pnJBR->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_pnJBR->setPalette(white);
    m_pnJBR->resize(popupWidth, m_pnJBR->height());
    // A widget takes one layout only, so one that is already there is used.
    if (!m_pnJBR->layout()) {
        auto *layout = new QVBoxLayout(m_pnJBR);
        layout->setContentsMargins(0, 0, 0, 0);
    }
}

// The lists are children of pnJBR, so clearing the pointers alone would leave the old ones in the
// popup.
void CategoryMenu::clearLists()
{
    qDeleteAll(m_middleLists);
    qDeleteAll(m_codeLists);
    m_middleLists.clear();
    m_codeLists.clear();
    m_amDBR->clear();
    m_lbDBR->clear();
    m_hot = -1;
}

void CategoryMenu::Build(const QList<MajorCategory> &categories)
{
    clearLists();
    for (int i = 0; i < categories.size(); ++i) {
        const MajorCategory &major = categories.at(i);
        m_amDBR->addItem(major.name);
        m_lbDBR->addItem(major.code);
        // A major category without middle codes keeps its row in both menu lists. Places in
        // m_middleLists can thus differ from menu rows: if the second of three has none, the
        // third's list is at index 1 but carries Tag 2.
        if (major.middleCodes.isEmpty())
            continue;
        auto *list = new QListWidget(m_pnJBR);
        list->setObjectName(QStringLiteral("lbJBR") + QString::number(i));
        list->setProperty("Tag", i);
        list->setFrameShape(QFrame::NoFrame);
        list->addItems(major.middleNames);
        list->hide();
        m_pnJBR->layout()->addWidget(list);
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem *item) { onMiddleClicked(list, list->row(item)); });
        auto *codes = new QListWidget(m_pnJBR);
        // The name is the key codeList() looks for: major code "07" is found as "J07". This list
        // stays out of the layout and takes no room in the popup.
        codes->setObjectName(QStringLiteral("J") + major.code);
        codes->addItems(major.middleCodes);
        codes->hide();
        m_middleLists.append(list);
        m_codeLists.append(codes);
    }
}

QListWidget *CategoryMenu::middleList(int major) const
{
    for (QListWidget *list : m_middleLists) {
        if (list->property("Tag").toInt() == major)
            return list;
    }
    return nullptr;
}

QListWidget *CategoryMenu::codeList(const QString &majorCode) const
{
    for (QListWidget *codes : m_codeLists) {
        if (codes->objectName() == QStringLiteral("J") + majorCode)
            return codes;
    }
    return nullptr;
}

// Leaving the rows (-1) changes nothing, so the popup stays open while the mouse crosses over to
// it. One middle list at most is showing, so the search for it stops at the first.
void CategoryMenu::amDBRMouseMove(int row)
{
    if (row == -1 || row == m_hot)
        return;
    for (QListWidget *list : std::as_const(m_middleLists)) {
        if (list->isVisible()) {
            list->hide();
            break;
        }
    }
    // onMiddleClicked() takes the major code from this current row, so it has to follow the mouse.
    m_lbDBR->setCurrentRow(row);
    QListWidget *list = middleList(row);
    if (list) {
        list->show();
        list->raise();
    }
    m_hot = row;
    FormResize();
    m_pnJBR->setVisible(list != nullptr);
    m_pnJBR->raise();
}

// Runs whenever the mouse enters a card or the product area, so it returns early when nothing is
// open.
void CategoryMenu::CloseCategoryPopup()
{
    if (m_hot == -1 && !m_pnJBR->isVisible())
        return;
    m_amDBR->setCurrentRow(-1);
    m_hot = -1;
    for (QListWidget *list : std::as_const(m_middleLists))
        list->hide();
    m_pnJBR->hide();
}

// Both mapTo() calls need the popup's parent to be an ancestor of the menu. A menu at x 0 and 120
// wide puts the popup at x 121; the top follows the menu's panel, not the menu.
void CategoryMenu::FormResize()
{
    QWidget *popupParent = m_pnJBR->parentWidget();
    const QPoint menuTopLeft = m_amDBR->mapTo(popupParent, QPoint(0, 0));
    const QPoint panelTopLeft = m_amDBR->parentWidget()->mapTo(popupParent, QPoint(0, 0));
    m_pnJBR->setGeometry(menuTopLeft.x() + m_amDBR->width() + 1, panelTopLeft.y() + 1, popupWidth,
                         m_amDBR->height());
}

// Reports nothing unless the clicked list belongs to the current major row and the row has a code,
// so a name is not paired with another category's code.
void CategoryMenu::onMiddleClicked(QListWidget *list, int row)
{
    const QString dbrCd = m_lbDBR->currentItem() ? m_lbDBR->currentItem()->text() : QString();
    QListWidget *codes = codeList(dbrCd);
    if (!codes || row < 0 || row >= codes->count() || list->property("Tag").toInt() != m_lbDBR->currentRow())
        return;
    emit categoryClicked(dbrCd, codes->item(row)->text());
}

// The event's type is tested first: the list sends events while it is being destroyed.
bool CategoryMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched == m_amDBR->viewport()) {
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        amDBRMouseMove(m_amDBR->indexAt(position).row());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kestrel
