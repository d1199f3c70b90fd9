/*
 * Collects the quotation options, title and texts, then composes the listed vouchers and exports,
 * previews or prints the result. Check boxes, printer and style are stored when they change, text
 * boxes when they are left. The title list lives both in m_titles and in the title box, and the
 * two must keep the same order because entries are removed by index. Printing reads the controls
 * again, stores the messages, composes, and goes to the printer or preview only if the export has
 * not already finished the job.
 */
#include "print/tprintgjoptionform.h"

#include "config/settingskeys.h"
#include "print/report/exportfilters.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace kestrel::print {

namespace {

using O = QuotationOptions;
namespace key = ini::key;

// The same rows create, fill, connect and read the boxes, so a new flag needs one entry here. The
// two file export boxes are added separately and have no flag or key.
const QList<OptionBox<O>> &optionBoxes()
{
    static const QList<OptionBox<O>> boxes = {
        {QStringLiteral("cbGGJPrt"), QStringLiteral("공급자정보 인쇄"), &O::GGJPrt, key::GGJPrt},
        {QStringLiteral("cbDEPTPrt"), QStringLiteral("부서명 인쇄"), &O::DEPTPrt, key::DEPTPrt},
        {QStringLiteral("cbUIDTime"), QStringLiteral("사용자 아이디/시간 인쇄"), &O::UIDTime, key::UIDTime},
        {QStringLiteral("cbDatePrt"), QStringLiteral("발행일자 인쇄"), &O::DatePrt, key::DatePrt},
        {QStringLiteral("cbDJPrt"), QStringLiteral("도장 인쇄"), &O::DJPrt, key::DJPrt},
        {QStringLiteral("cbJpnoJPrt"), QStringLiteral("전표번호 인쇄"), &O::JpnoJPrt, key::JpnoJPrt},
        {QStringLiteral("cbSPCD"), QStringLiteral("상품코드 인쇄"), &O::SPCD, key::SPCD},
        {QStringLiteral("cbSBJAMTPrt"), QStringLiteral("비고에 소비자가 인쇄"), &O::SBJAMTPrt,
         key::SBJAMTPrt},
        {QStringLiteral("cbPMSort"), QStringLiteral("품명별 정렬"), &O::PMSort, key::PMSort},
        {QStringLiteral("cbPreview"), QStringLiteral("인쇄 미리보기"), &O::Preview, key::Preview},
        {QStringLiteral("cbProperty"), QStringLiteral("프린터 설정"), &O::Property, key::Property},
        {QStringLiteral("cbPrtFoot"), QStringLiteral("기본메시지(시스템>코드마스타>메시지견적서) 대신 사용"),
         &O::PRTFoot, key::PRTFoot},
    };
    return boxes;
}

QLineEdit *lineEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

// Never shown to the user, yet takeControls reads these edits like the visible ones, so a text
// placed in them reaches the vouchers.
QLineEdit *hiddenMessage(const QString &name, QWidget *parent)
{
    QLineEdit *box = lineEdit(name, 200, parent);
    box->hide();
    return box;
}

bool isKey(const QEvent *event, std::initializer_list<int> keys)
{
    // The type is tested first because the cast below is valid only for key events.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int pressed = static_cast<const QKeyEvent *>(event)->key();
    return std::find(keys.begin(), keys.end(), pressed) != keys.end();
}

} // namespace

TPrintGJOptionForm::TPrintGJOptionForm(ClientSession &session, const QImage &stamp, QWidget *parent,
                                       PrinterPort port)
    : PrintOptionForm({QStringLiteral("TPrintGJOptionForm"), QStringLiteral("견적서 출력"),
                       QStringLiteral("견적서양식 선택"), O::styleNames(), 0,
                       QStringLiteral("월, 일에 \"0\"은 빈칸으로 나옴")},
                      std::move(port), parent)
    , m_print(session, stamp)
    , m_options(O::load())
    , m_lbGJJPNO(new QListWidget(this))
    , m_txtBUYERNM(lineEdit(QStringLiteral("txtBUYERNM"), 50, this))
    , m_cbTitle(new QComboBox(this))
    , m_txtHeadNY(lineEdit(QStringLiteral("txtHeadNY"), 100, this))
    , m_txtFoot(new QPlainTextEdit(this))
    , m_txtMsg1(hiddenMessage(QStringLiteral("txtMsg1"), this))
    , m_txtMsg2(hiddenMessage(QStringLiteral("txtMsg2"), this))
{
    m_lbGJJPNO->setObjectName(QStringLiteral("lbGJJPNO"));
    m_lbGJJPNO->hide();
    addOptionBoxes(optionBoxes());
    addOptionBox(SaveXlsBox, QStringLiteral("견적서 액셀저장"));
    addOptionBox(SavePdfBox, QStringLiteral("견적서 PDF저장"));
    m_cbTitle->setObjectName(QStringLiteral("cbTitle"));
    m_cbTitle->setEditable(true);
    // Stops the box from adding entries by itself on Enter. titleEntered adds them, which keeps
    // the box and m_titles in step.
    m_cbTitle->setInsertPolicy(QComboBox::NoInsert);
    m_cbTitle->lineEdit()->setMaxLength(6);
    addRow(QStringLiteral("거래처명"), m_txtBUYERNM);
    addRow(QStringLiteral("인쇄제목"), m_cbTitle);
    addRow(QStringLiteral("헤더내용"), m_txtHeadNY);
    m_txtFoot->setObjectName(QStringLiteral("txtFoot"));
    m_txtFoot->setPlainText(m_options.foot.join(u'\n'));
    m_txtFoot->setFixedHeight(m_txtFoot->fontMetrics().lineSpacing() * 4 + 12);
    addRow(QStringLiteral("메시지"), m_txtFoot);
    selectPrinter(m_options.printer);
    m_options.printer = cbSelectPRT()->currentText();
    // Set before connectControls, so showing the stored style does not write it back.
    cbPRTJR()->setCurrentIndex(int(m_options.style));
    showOptions(optionBoxes(), m_options);
    m_txtHeadNY->setText(m_options.headSentence);
    // Runs after the stored head sentence is shown. If there is any title, the sentence derived
    // from the first one replaces the stored one, on screen and in the settings; only with an
    // empty list does the stored sentence remain.
    loadTitles();
    connectControls();
}

void TPrintGJOptionForm::loadTitles()
{
    m_titles = loadQuotationTitles();
    m_cbTitle->addItems(m_titles);
    if (m_titles.isEmpty()) {
        m_cbTitle->setEditText(m_options.titleText);
        return;
    }
    // Selecting an entry in code does not emit activated, so the sentence has to be derived
    // explicitly.
    m_cbTitle->setCurrentIndex(0);
    deriveHeadSentence();
}

void TPrintGJOptionForm::connectControls()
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
    connect(cbPRTJR(), &QComboBox::currentIndexChanged, this, [this](int index) {
        m_options.style = QuotationStyle(index);
        m_options.saveOption(key::PRTJR);
    });
    // activated is emitted for a choice made by the user, not for index changes made in code.
    connect(m_cbTitle, &QComboBox::activated, this, [this] { deriveHeadSentence(); });
    // The filter sits on the line edit inside the title box because that is the widget receiving
    // the typed keys and the loss of focus.
    for (QObject *watched : {static_cast<QObject *>(m_txtFoot), static_cast<QObject *>(m_txtHeadNY),
                             static_cast<QObject *>(m_cbTitle->lineEdit())})
        watched->installEventFilter(this);
}

void TPrintGJOptionForm::deriveHeadSentence()
{
    m_txtHeadNY->setText(quotationHeadSentence(m_cbTitle->currentText()));
    // Read back from the edit, which cuts the text at 100 characters, so the stored sentence
    // equals the one shown.
    m_options.headSentence = m_txtHeadNY->text();
    m_options.saveOption(key::HeadNY);
}

void TPrintGJOptionForm::titleEntered()
{
    const QString text = m_cbTitle->currentText();
    // When the title is accepted as new it is the last entry of m_titles, and it is added at the
    // same place in the box: with three entries before, it gets index 3. A title that is not added
    // still renews the head sentence.
    if (addQuotationTitle(m_titles, text)) {
        m_cbTitle->addItem(m_titles.last());
        m_cbTitle->setCurrentIndex(m_cbTitle->count() - 1);
    }
    deriveHeadSentence();
}

bool TPrintGJOptionForm::titleDeleted()
{
    // One index serves both lists, which works only while their order is the same. A text that is
    // not in the list returns false and changes nothing.
    const int index = m_cbTitle->findText(m_cbTitle->currentText());
    if (index < 0)
        return false;
    removeQuotationTitle(m_titles, index);
    m_cbTitle->removeItem(index);
    return true;
}

bool TPrintGJOptionForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cbTitle->lineEdit()) {
        // Enter is handled but not swallowed, so it still reaches the base class. Delete is
        // swallowed only when an entry was removed; otherwise it goes on and edits the text as
        // usual.
        if (isKey(event, {Qt::Key_Return, Qt::Key_Enter}))
            titleEntered();
        else if (isKey(event, {Qt::Key_Delete}) && titleDeleted())
            return true;
    }
    // Texts are written when their box is left.
    if (leftAfterEdit(m_txtFoot, watched, event)) {
        m_options.foot = boxLines(m_txtFoot);
        m_options.saveOption(key::Foot);
    } else if (event->type() == QEvent::FocusOut) {
        // Unlike the footer, the head sentence and title are written at each loss of focus,
        // without a test for a change.
        if (watched == m_txtHeadNY) {
            m_options.headSentence = m_txtHeadNY->text();
            m_options.saveOption(key::HeadNY);
        } else if (watched == m_cbTitle->lineEdit()) {
            // The settings keep the text as typed, while takeControls passes it through
            // quotationTitle for the printed title.
            m_options.titleText = m_cbTitle->currentText();
            m_options.saveOption(key::Title);
        }
    }
    return PrintOptionForm::eventFilter(watched, event);
}

void TPrintGJOptionForm::takeControls()
{
    m_options.printer = cbSelectPRT()->currentText();
    // A box without a selection reports -1, which becomes the first style.
    m_options.style = QuotationStyle(qMax(0, cbPRTJR()->currentIndex()));
    takeOptions(optionBoxes(), m_options);
    m_options.copies = seCopy()->value();
    m_options.year = seYear()->value();
    m_options.month = seMonth()->value();
    m_options.day = seDay()->value();
    // Read from the box again, since its text may have changed without the box being left.
    m_options.foot = boxLines(m_txtFoot);
    m_options.title = quotationTitle(m_cbTitle->currentText());
    m_options.buyerName = m_txtBUYERNM->text();
    m_options.headSentence = m_txtHeadNY->text();
    m_options.msg1 = m_txtMsg1->text();
    m_options.msg2 = m_txtMsg2->text();
}

void TPrintGJOptionForm::btnPrintClick()
{
    const int count = lbJPNO()->count();
    const QStringList voucherNos = listed(lbJPNO(), count);
    QStringList quotationNos = listed(m_lbGJJPNO, count);
    // Voucher and quotation numbers belong together by position, so the shorter list is filled up
    // with empty strings: three vouchers with one quotation number get two empty ones.
    while (quotationNos.size() < voucherNos.size())
        quotationNos.append(QString());
    takeControls();
    VoucherDocument document;
    // The messages are stored before composing starts. If the guard reports failure, the method
    // stops with nothing exported or printed and the dialog stays open.
    const bool composed = guarded([&] {
        m_print.storeMessages(voucherNos, quotationNos, m_options.msg1, m_options.msg2);
        m_options.saveOption(key::PRTFoot);
        m_options.saveOption(key::Foot);
        // Errors for single vouchers are shown through this callback.
        document = m_print.compose(voucherNos, quotationNos, m_options,
                                   [this](const QString &text) { showVoucherError(text); });
    });
    if (!composed)
        return;
    report::ExportFilters filters;
    filters.setBaseName(report::ExportFilters::documentBaseName(document.baseName));
    const bool exported = exportFiles(document.document, filters);
    // Exporting stands in for printing: with a box ticked and no preview nothing goes to the printer.
    if (exported && !optionBox(QStringLiteral("cbPreview"))->isChecked()) {
        // Closes the dialog as a successful run. With preview ticked the files are written too,
        // but control goes on to output below.
        accept();
        return;
    }
    output(document.document, filters);
}

} // namespace kestrel::print
