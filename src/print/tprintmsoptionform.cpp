/*
 * Runs the print dialog for transaction statements. One table ties each check box to an option
 * flag and a settings key, and building, showing and saving the boxes all work from it. A changed
 * control updates the options held by the form and writes the keys concerned, while the date and
 * the two voucher messages are collected only when the user prints. Printing keeps a fixed order:
 * store the messages, save the options, compose, output, advance the counters. A failure before
 * the output ends the click there.
 */
#include "print/tprintmsoptionform.h"

#include "config/settingskeys.h"
#include "print/report/exportfilters.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kestrel::print {

namespace {

using O = StatementOptions;
namespace key = ini::key;

// An entry with a fifth member is switched through that setter instead of its plain flag, which
// lets one box change others as well; optionToggled makes the choice. The name is also how
// connectControls finds the check box again, so it has to be unique within the table.
const QList<OptionBox<O>> &optionBoxes()
{
    static const QList<OptionBox<O>> boxes = {
        {QStringLiteral("cbGGJPrt"), QStringLiteral("공급자정보 인쇄"), &O::GGJPrt, key::GGJPrt},
        {QStringLiteral("cbDJPrt"), QStringLiteral("도장 인쇄"), &O::DJPrt, key::DJPrt},
        {QStringLiteral("cbPMCDPrt"), QStringLiteral("바코드문자 인쇄"), &O::PMCDPrt, key::PMCDPrt},
        {QStringLiteral("cbPMSort"), QStringLiteral("품목별 정렬"), &O::PMSort, key::PMSort},
        {QStringLiteral("cbSBJAMTPrt"), QStringLiteral("소비자가 인쇄"), &O::SBJAMTPrt, key::SBJAMTPrt,
         &O::setSBJAMTPrt},
        {QStringLiteral("cbGGPrt"), QStringLiteral("규격 인쇄"), &O::GGPrt, key::GGPrt},
        {QStringLiteral("cbPrtBar"), QStringLiteral("바코드 인쇄(A4백지일 때)"), &O::PrtBar, key::PrtBar,
         &O::setPrtBar},
        {QStringLiteral("cbMSGPrt"), QStringLiteral("미수금내역 인쇄"), &O::MSGPrt, key::MSGPrt},
        {QStringLiteral("cbDG"), QStringLiteral("단가,금액 표시"), &O::DG, key::DG},
        {QStringLiteral("cbPrtTotalAMT"), QStringLiteral("합계금액 인쇄"), &O::PrtTotalAMT, key::PrtTotalAMT},
        {QStringLiteral("cbPrtAmtTax"), QStringLiteral("공급가,부가세 인쇄"), &O::PrtAmtTax, key::PrtAmtTax},
        {QStringLiteral("cbPrtHMSAMT"), QStringLiteral("현미수금 표시"), &O::PrtHMSAMT, key::PrtHMSAMT},
        {QStringLiteral("cbPrtA4DGMSAMT"), QStringLiteral("전미수,총계 표시"), &O::PrtA4DGMSAMT,
         key::PrtA4DGMSAMT},
        {QStringLiteral("cbDWCGAMTPrt"), QStringLiteral("당월출고액 인쇄"), &O::DWCGAMTPrt, key::DWCGAMTPrt},
        {QStringLiteral("cbDatePrt"), QStringLiteral("발행일자 인쇄"), &O::DatePrt, key::DatePrt},
        {QStringLiteral("cbJPNOPrt"), QStringLiteral("전표번호 인쇄"), &O::JPNOPrt, key::JPNOPrt},
        {QStringLiteral("cbUIDTime"), QStringLiteral("시간 인쇄"), &O::UIDTime, key::UIDTime},
        {QStringLiteral("cbPrtSUJ"), QStringLiteral("사업자번호인쇄(A4백지제외)"), &O::PrtSUJ, key::PrtSUJ,
         &O::setPrtSUJ},
        {QStringLiteral("cbPrtBuyerCD"), QStringLiteral("코드 인쇄"), &O::PrtBuyerCD, key::PrtBuyerCD,
         &O::setPrtBuyerCD},
        {QStringLiteral("cbPrtAddress"), QStringLiteral("주소 인쇄"), &O::PrtAddress, key::PrtAddress},
        {QStringLiteral("cbDEPTPrt"), QStringLiteral("부서명 인쇄"), &O::DEPTPrt, key::DEPTPrt},
        {QStringLiteral("cbPreview"), QStringLiteral("인쇄 미리보기"), &O::Preview, key::Preview},
        {QStringLiteral("cbProperty"), QStringLiteral("프린터 설정"), &O::Property, key::Property},
        {QStringLiteral("cbPrtFoot"),
         QStringLiteral("기본메시지(시스템>코드마스타>메시지거래명세표) 대신 사용"), &O::PRTFoot,
         key::PRTFoot},
    };
    return boxes;
}

// The parent owns the box. The limit of 100 characters also cuts text that is set from code, so a
// longer message filled in by the caller arrives shortened.
QLineEdit *hiddenMessage(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(100);
    box->hide();
    return box;
}

} // namespace

TPrintMSOptionForm::TPrintMSOptionForm(ClientSession &session, const QImage &stamp, QWidget *parent,
                                       PrinterPort port)
    : PrintOptionForm({QStringLiteral("TPrintMSOptionForm"), QStringLiteral("거래명세서 출력"),
                       QStringLiteral("거래명세서양식 선택"), O::layoutNames(), 1, QString()},
                      std::move(port), parent)
    , m_print(session, stamp)
    , m_options(O::load())
    , m_txtFoot(new QPlainTextEdit(this))
    , m_txtMsg1(hiddenMessage(QStringLiteral("txtMsg1"), this))
    , m_txtMsg2(hiddenMessage(QStringLiteral("txtMsg2"), this))
{
    addOptionBoxes(optionBoxes());
    m_txtFoot->setObjectName(QStringLiteral("txtFoot"));
    m_txtFoot->setPlainText(m_options.foot.join(u'\n'));
    m_txtFoot->setFixedHeight(m_txtFoot->fontMetrics().lineSpacing() * 4 + 12);
    addRow(QStringLiteral("메시지"), m_txtFoot);
    selectPrinter(m_options.printer);
    // The options take over the name the box ends up with, so the two agree even when the stored
    // printer is not the one selected.
    m_options.printer = cbSelectPRT()->currentText();
    cbPRTJR()->setCurrentIndex(int(m_options.layout));
    seCopy()->setValue(m_options.copies);
    showOptions(optionBoxes(), m_options);
    // Connected last: filling the controls above would otherwise fire these handlers and write
    // settings merely because the form was opened.
    connectControls();
}

void TPrintMSOptionForm::connectControls()
{
    for (const OptionBox<O> &box : optionBoxes()) {
        connect(optionBox(box.name), &QCheckBox::toggled, this,
                [this, box](bool on) { optionToggled(box, on); });
    }
    connect(cbSelectPRT(), &QComboBox::currentTextChanged, this, [this](const QString &printer) {
        m_options.printer = printer;
        m_options.saveOption(key::SelectPRT);
    });
    connect(cbPRTJR(), &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is cast straight to the enum, so the entries of layoutNames() have to stay in
        // the order of StatementLayout.
        m_options.layout = StatementLayout(index);
        m_options.saveOption(key::PRTJR);
    });
    // editingFinished fires on Enter or when the box is left, so typing 12 writes the count once
    // instead of first 1 and then 12.
    connect(seCopy(), &QSpinBox::editingFinished, this, [this] {
        m_options.copies = seCopy()->value();
        m_options.saveOption(key::PrtCount);
    });
    // A plain text edit has no editingFinished signal, so leaving the box is noticed through
    // eventFilter.
    m_txtFoot->installEventFilter(this);
}

void TPrintMSOptionForm::optionToggled(const OptionBox<O> &box, bool on)
{
    // Copied before the change, because a setter can touch more flags than its own and the
    // comparison below has to find them.
    const O before = m_options;
    if (box.set)
        (m_options.*box.set)(on);
    else
        m_options.*box.flag = on;
    // The box and any box it cleared or set are written, and shown as they now are.
    for (const OptionBox<O> &other : optionBoxes()) {
        // If one click turns its own flag on and another one off, two keys are written and the
        // remaining 22 of the table are left alone.
        if (before.*other.flag != m_options.*other.flag)
            m_options.saveOption(other.key);
    }
    showOptions(optionBoxes(), m_options);
}

bool TPrintMSOptionForm::eventFilter(QObject *watched, QEvent *event)
{
    // The message lines are written when the box is left, and only when they were edited: a box
    // that started empty because the stored count was unreadable keeps the stored lines.
    if (leftAfterEdit(m_txtFoot, watched, event)) {
        m_options.foot = boxLines(m_txtFoot);
        m_options.saveOption(key::Foot);
    }
    // The event goes on to the base class in either case, so the box still handles losing the
    // focus as usual.
    return PrintOptionForm::eventFilter(watched, event);
}

// Reads every control except the check boxes, whose flags optionToggled keeps current. It fills in
// the date and the messages, which have no change handler, and picks up a copy count or message
// line whose box has not been left yet.
void TPrintMSOptionForm::takeControls()
{
    m_options.printer = cbSelectPRT()->currentText();
    m_options.layout = StatementLayout(cbPRTJR()->currentIndex());
    m_options.copies = seCopy()->value();
    m_options.year = seYear()->value();
    m_options.month = seMonth()->value();
    m_options.day = seDay()->value();
    m_options.foot = boxLines(m_txtFoot);
    m_options.msg1 = m_txtMsg1->text();
    m_options.msg2 = m_txtMsg2->text();
}

void TPrintMSOptionForm::btnPrintClick()
{
    const QStringList voucherNos = listed(lbJPNO(), lbJPNO()->count());
    takeControls();
    VoucherDocument document;
    // The three steps share one guard, and a false result ends the click before any output, so the
    // counters stay where they were.
    const bool composed = guarded([&] {
        m_print.storeMessages(voucherNos, m_options.msg1, m_options.msg2);
        m_options.saveAll();
        document =
            m_print.compose(voucherNos, m_options, [this](const QString &text) { showVoucherError(text); });
    });
    if (!composed)
        return;
    report::ExportFilters filters;
    filters.setBaseName(report::ExportFilters::documentBaseName(document.baseName));
    // The counters move after output for every listed voucher, also when all were skipped and there
    // was nothing to show; a cancelled print dialog is no output and moves none.
    if (document.document.isEmpty() || output(document.document, filters))
        guarded([&] { m_print.advanceCounters(voucherNos); });
}

} // namespace kestrel::print
