/*
 * Lets the user set the bill options, stores them as they change and composes the bill on request.
 * One list ties each check box to its flag in the options and its settings key, and it serves to
 * build, fill, connect and read the boxes. The bill has to be handed over through setBill before
 * printing, since without a customer code the print button does nothing. Printing copies the
 * controls into m_options, composes the document and passes it to output.
 */
#include "print/tprintcgoptionform.h"

#include "config/settingskeys.h"
#include "print/report/exportfilters.h"
#include "print/report/tabledataset.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kestrel::print {

namespace {

using O = BillOptions;
namespace key = ini::key;

// A row here is enough to give a flag its box, its stored key and its handler. The boxes are
// looked up by the name in the first column, so it must be unique.
const QList<OptionBox<O>> &optionBoxes()
{
    static const QList<OptionBox<O>> boxes = {
        {QStringLiteral("cbGGJPrt"), QStringLiteral("공급자정보 인쇄"), &O::GGJPrt, key::GGJPrt},
        {QStringLiteral("cbPrtBuyerCD"), QStringLiteral("거래처코드 인쇄"), &O::PrtBuyerCD, key::PrtBuyerCD},
        {QStringLiteral("cbMisu"), QStringLiteral("미수금정보"), &O::MISUPrt, key::MISUPrt},
        {QStringLiteral("cbDEPTPrt"), QStringLiteral("부서명 인쇄"), &O::DEPTPrt, key::DEPTPrt},
        {QStringLiteral("cbDatePrt"), QStringLiteral("발행일자 인쇄"), &O::DatePrt, key::DatePrt},
        {QStringLiteral("cbPreview"), QStringLiteral("인쇄 미리보기"), &O::Preview, key::Preview},
        {QStringLiteral("cbProperty"), QStringLiteral("프린터 설정"), &O::Property, key::Property},
        {QStringLiteral("cbPrtFoot"), QStringLiteral("기본메시지(시스템>코드마스타>메시지청구서) 대신 사용"),
         &O::PRTFoot, key::PRTFoot},
    };
    return boxes;
}

QLineEdit *message(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// Only the plain form has a layout; the confirmation form is not offered.
TPrintCGOptionForm::TPrintCGOptionForm(ClientSession &session, QWidget *parent, PrinterPort port)
    : PrintOptionForm({QStringLiteral("TPrintCGOptionForm"),
                       QStringLiteral("청구서 출력"),
                       QStringLiteral("청구서양식 "),
                       {O::PlainForm},
                       1,
                       QString()},
                      std::move(port), parent)
    , m_print(session)
    , m_options(O::load())
    , m_txtFoot(new QPlainTextEdit(this))
    , m_txtMsg1(message(QStringLiteral("txtMsg1"), 50, this))
    , m_txtMsg2(message(QStringLiteral("txtMsg2"), 10, this))
{
    addOptionBoxes(optionBoxes());
    m_txtFoot->setObjectName(QStringLiteral("txtFoot"));
    m_txtFoot->setPlainText(m_options.foot.join(u'\n'));
    // Room for four text lines plus 12 pixels: a line spacing of 16 gives 76.
    m_txtFoot->setFixedHeight(m_txtFoot->fontMetrics().lineSpacing() * 4 + 12);
    addRow(QStringLiteral("메시지"), m_txtFoot);
    auto *messages = new QWidget(this);
    auto *row = new QHBoxLayout(messages);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_txtMsg1, 5);
    row->addWidget(m_txtMsg2, 1);
    addRow(QString(), messages);
    selectPrinter(m_options.printer);
    // Read back so that the options hold the printer the box really shows.
    m_options.printer = cbSelectPRT()->currentText();
    showOptions(optionBoxes(), m_options);
    // Connected last, so filling the boxes above does not write the settings again.
    connectControls();
}

TPrintCGOptionForm::~TPrintCGOptionForm() = default;

void TPrintCGOptionForm::setBill(const BillRequest &request, std::unique_ptr<report::TableDataSet> lines)
{
    m_lines = std::move(lines);
    m_request = request;
    // Set after the request is copied, because the copy brings the caller's own pointer along.
    // m_lines owns the table, so the pointer stays valid until the next setBill or the end of the
    // dialog.
    m_request.lines = m_lines.get();
}

void TPrintCGOptionForm::connectControls()
{
    for (const OptionBox<O> &box : optionBoxes()) {
        connect(optionBox(box.name), &QCheckBox::toggled, this, [this, box](bool on) {
            m_options.*box.flag = on;
            m_options.saveOption(box.key);
        });
    }
    connect(cbSelectPRT(), &QComboBox::currentTextChanged, this, [this](const QString &printer) {
        m_options.printer = printer;
        m_options.saveOption(key::SelectPRT);
    });
    m_txtFoot->installEventFilter(this);
}

bool TPrintCGOptionForm::eventFilter(QObject *watched, QEvent *event)
{
    // The footer is stored when its box is left, not at each keystroke. The event still goes on to
    // the base class.
    if (leftAfterEdit(m_txtFoot, watched, event)) {
        m_options.foot = boxLines(m_txtFoot);
        m_options.saveOption(key::Foot);
    }
    return PrintOptionForm::eventFilter(watched, event);
}

void TPrintCGOptionForm::btnPrintClick()
{
    if (m_request.buyerCd.trimmed().isEmpty())
        return;
    // Copies, date and the two messages have no handler in connectControls, so this is where they
    // reach the options. The footer is read again in case its box has not been left yet.
    takeOptions(optionBoxes(), m_options);
    m_options.printer = cbSelectPRT()->currentText();
    m_options.copies = seCopy()->value();
    m_options.year = seYear()->value();
    m_options.month = seMonth()->value();
    m_options.day = seDay()->value();
    m_options.foot = boxLines(m_txtFoot);
    m_options.msg1 = m_txtMsg1->text();
    m_options.msg2 = m_txtMsg2->text();
    VoucherDocument document;
    // Saving and composing share one guard, so if either fails the method ends before any output.
    if (!guarded([&] {
            m_options.saveOption(key::PRTFoot);
            m_options.saveOption(key::Foot);
            document = m_print.compose(m_request, m_options);
        }))
        return;
    report::ExportFilters filters;
    filters.setBaseName(report::ExportFilters::documentBaseName(document.baseName));
    output(document.document, filters);
}

} // namespace kestrel::print
