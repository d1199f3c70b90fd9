#pragma once

#include "catalogue/categories.h"

#include <QList>
#include <QObject>

class QListWidget;
class QWidget;

namespace kestrel {

// The major category menu `amDBR` at the left edge with `lbDBR` (the major codes by menu row), and
// the popup `pnJBR` beside it that shows the middle categories of the major category under the
// mouse. A click on a middle category is reported with both codes.
class CategoryMenu : public QObject
{
    Q_OBJECT

public:
    // amDBR: the menu list; lbDBR: hidden list of codes; pnJBR: the popup area (a sibling of the
    // menu's panel, placed over the product area).
    CategoryMenu(QListWidget *amDBR, QListWidget *lbDBR, QWidget *pnJBR, QObject *parent = nullptr);

    // Fills the menu, `lbDBR`, a middle list per major category with middle categories and its hidden
    // code list named "J" + the major code.
    void Build(const QList<MajorCategory> &categories);

    // `amDBRMouseMove` for the menu row under the mouse (-1 for none).
    void amDBRMouseMove(int row);
    // Closes the popup (the mouse went over the product area).
    void CloseCategoryPopup();
    // `FormResize`: the popup's place beside the menu.
    void FormResize();

    int HotMajorIndex() const { return m_hot; }
    // The middle list of a major category (menu row), null when it has none.
    QListWidget *middleList(int major) const;
    // The hidden code list of a major category code, null when it has none.
    QListWidget *codeList(const QString &majorCode) const;

signals:
    // `CategoryListClick`: the major code as listed in lbDBR and the middle code.
    void categoryClicked(const QString &dbrCd, const QString &jbrCd);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearLists();
    void onMiddleClicked(QListWidget *list, int row);

    QListWidget *m_amDBR;
    QListWidget *m_lbDBR;
    QWidget *m_pnJBR;
    QList<QListWidget *> m_middleLists;
    QList<QListWidget *> m_codeLists;
    int m_hot = -1;
};

} // namespace kestrel
