/*
 * Dialog for printing purchase orders: it shows the saved options, collects them again when
 * printing starts and hands them to PurchaseOrderPrint. A click stores the message, saves the
 * options and composes the document, and only a successful composition goes on to file export and
 * output. Unlike options written on each change, these reach the settings only at that click.
 */
#include "print/tprintsjoptionform.h"

#include "print/purchaseorderprint.h"
#include "print/report/exportfilters.h"
#include "widgets/teadlgutils.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace kestrel::print {

namespace {

using O = PurchaseOrderOptions;

// Ties each check box to its option member. showOptions and takeOptions both work from this list,
// so a new flag needs just one entry here to be shown and collected.
const QList<OptionBox<O>> &optionBoxes()
{
    static const QList<OptionBox<O>> boxes = {
        {QStringLiteral("cbJpnoJPrt"), QStringLiteral("전표번호 인쇄"), &O::JpnoJPrt},
        {QStringLiteral("cbUIDTime"), QStringLiteral("시간 인쇄"), &O::UIDTime},
        {QStringLiteral("cbPMSort"), QStringLiteral("품명별 정렬"), &O::PMSort},
        {QStringLiteral("cbSBJAMTPrt"), QStringLiteral("비고에 소비자가 인쇄"), &O::SBJAMTPrt},
        {QStringLiteral("cbNoDG"), QStringLiteral("단가/금액 표시 안 함"), &O::NoDG},
        {QStringLiteral("cbDatePrt"), QStringLiteral("발행일자 인쇄"), &O::DatePrt},
        {QStringLiteral("cbPreview"), QStringLiteral("인쇄 미리보기"), &O::Preview},
        {QStringLiteral("cbProperty"), QStringLiteral("프린터 설정"), &O::Property},
    };
    return boxes;
}

} // namespace

TPrintSJOptionForm::TPrintSJOptionForm(ClientSession &session, QWidget *parent, PrinterPort port)
    : PrintOptionForm({QStringLiteral("TPrintSJOptionForm"),
                       QStringLiteral("발주서 출력"),
                       QStringLiteral("발주서양식 선택"),
                       {O::JoinedLayout, O::SeparateLayout},
                       0,
                       QStringLiteral("월, 일에 \"0\"은 빈칸으로 나옴")},
                      std::move(port), parent)
    , m_session(session)
    , m_loaded(O::load())
    , m_lbGJJPNO(new QListWidget(this))
    , m_txtFoot(new QLineEdit(this))
{
    m_lbGJJPNO->setObjectName(QStringLiteral("lbGJJPNO"));
    m_lbGJJPNO->hide();
    addOptionBoxes(optionBoxes());
    addOptionBox(SaveXlsBox, QStringLiteral("발주서 액셀저장"));
    addOptionBox(SavePdfBox, QStringLiteral("발주서 PDF저장"));
    m_txtFoot->setObjectName(QStringLiteral("txtFoot"));
    m_txtFoot->setMaxLength(100);
    addRow(QStringLiteral("메시지"), m_txtFoot);
    // The saved values go in last, once the check boxes they are shown in exist.
    selectPrinter(m_loaded.printer);
    selectLayout(m_loaded.columnLayout);
    showOptions(optionBoxes(), m_loaded);
}

PurchaseOrderOptions TPrintSJOptionForm::options() const
{
    // Starting from the loaded set carries along the values that have no control here, so that
    // saving works on a complete set.
    O o = m_loaded;
    o.printer = cbSelectPRT()->currentText();
    o.columnLayout = cbPRTJR()->currentText();
    takeOptions(optionBoxes(), o);
    o.year = seYear()->value();
    o.month = seMonth()->value();
    o.day = seDay()->value();
    o.copies = seCopy()->value();
    return o;
}

void TPrintSJOptionForm::btnPrintClick()
{
    const QStringList voucherNos = listed(m_lbGJJPNO, lbJPNO()->count());
    const O o = options();
    PurchaseOrderPrint print(m_session);
    VoucherDocument document;
    const bool composed = guarded([&] {
        // QLineEdit clears isModified when text is set by code, so a message put in by the caller
        // counts as unchanged until the user edits it. This lets the check tell a deliberately
        // emptied field from an untouched one.
        if (writesOrderMessage(int(voucherNos.size()), m_txtFoot->text(), m_txtFoot->isModified()))
            print.storeMessage(voucherNos, m_txtFoot->text());
        o.save();
        document = print.compose(voucherNos, o, [this](const QString &text) { showVoucherError(text); });
    });
    // Nothing is exported or printed unless all steps in the guarded block went through.
    if (!composed)
        return;
    // One filter object serves both calls, so exported files and the output step share the same
    // base name.
    report::ExportFilters filters;
    filters.setBaseName(report::ExportFilters::documentBaseName(document.baseName));
    exportFiles(document.document, filters);
    output(document.document, filters);
}

} // namespace kestrel::print
