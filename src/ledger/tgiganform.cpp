/*
 * Builds a small dialog for choosing a period, with two date boxes, a preset menu and OK and
 * cancel buttons. The menu writes straight into the same boxes the user edits, so period() simply
 * reads them back and no second copy of the dates exists.
 */
#include "ledger/tgiganform.h"

#include "ledger/periodmenu.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

QDateEdit *makePeriodDateBox(const char *objectName, QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    box->setAlignment(Qt::AlignCenter);
    // The bold font has to be set before the size hint is taken below, because bold digits can
    // need more room.
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    // A layout may squeeze a box below what its date needs; a date is never shown cut.
    box->setMinimumWidth(box->sizeHint().width());
    return box;
}

TGiganForm::TGiganForm(const QDate &workingDate, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TGiganForm"));
    setWindowTitle(QStringLiteral("조건검색"));

    QPushButton *btnGG = makePeriodButton(this);
    m_from = makePeriodDateBox("deMarginFrom", this);
    m_to = makePeriodDateBox("deMarginTo", this);
    m_from->setDate(workingDate);
    m_to->setDate(workingDate);
    // The menu is given the button and both boxes, so they must exist first. The lambda holds its
    // own copy of the date, as the constructor's reference may not outlive the call.
    m_menu = new PeriodMenu(
        btnGG, m_from, m_to, periodDialogPresetCount, [workingDate] { return workingDate; }, this);

    auto *btnOK = new QPushButton(QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    auto *btnCancel = new QPushButton(QStringLiteral("취소(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *dates = new QHBoxLayout;
    dates->addWidget(btnGG);
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("부터"), this));
    dates->addWidget(m_to);
    dates->addWidget(new QLabel(QStringLiteral("까지"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(buttons);
    // The designed size, or what the fonts here need to show both dates whole.
    setFixedSize(layout->sizeHint().expandedTo(QSize(348, 110)));
}

void TGiganForm::setPeriod(const Period &period)
{
    m_from->setDate(period.from);
    m_to->setDate(period.to);
}

Period TGiganForm::period() const
{
    return {m_from->date(), m_to->date()};
}

} // namespace kestrel
