// The two purchase ledger windows on a real shop session, offscreen: search, footer, ticks, the
// detail hand-off, the statement hand-off, band switches and the spreadsheet export read back with
// openpyxl.
#include "ledgertesting.h"

#include "app/clienttesting.h"
#include "config/settings.h"
#include "config/settingskeys.h"
#include "ledger/tmcwjjform.h"
#include "ledger/tmcwjssform.h"
#include "print/printtesting.h"
#include "print/tprintmsoptionform.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

const Period february{QDate(2024, 2, 1), QDate(2024, 2, 29)};
const Period februaryToMarch{QDate(2024, 2, 1), QDate(2024, 3, 31)};

QString pictures()
{
    const QString folder = test::pictureFolder() + QStringLiteral("/../ledger");
    QDir().mkpath(folder);
    return folder;
}

// Rows of the first sheet as lists of [value, type name].
QJsonArray sheetRows(const QString &fileName)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(json.dumps([[[c.value, type(c.value).__name__] for c in r] "
                                 "for r in ws.iter_rows()]))"),
                  fileName});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

class LedgerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shop.start(test::ledgerFixtureSql(), QStringLiteral("shop2"), QStringLiteral("Abc")));
    }

    template <class Form> std::unique_ptr<Form> open(const Period &period)
    {
        auto form = std::make_unique<Form>(m_shop.session(), QDate(2024, 3, 15));
        form->resize(1400, 600);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->setPeriod(period);
        QTest::keyClick(form->grid()->view(), Qt::Key_F1);
        return form;
    }

    test::ShopSession m_shop;
};

TEST_F(LedgerWindowTest, VoucherLedgerFillsGridAndFooter)
{
    const auto form = open<TMCWJJForm>(february);
    LedgerModel *model = form->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(3, mcrow::Balance)).toString(), QStringLiteral("152,000"));
    EXPECT_EQ(model->data(model->index(3, mcrow::BPAMT)).toString(), QStringLiteral("12,000"));
    EXPECT_EQ(form->grid()->footerText(mcrow::Balance), QStringLiteral("152,000"));
    EXPECT_EQ(form->grid()->footerText(mcrow::SALEAMT), QStringLiteral("80,000"));
    EXPECT_EQ(form->grid()->footerText(mcrow::IGSPG), QString()) << "a zero sum shows nothing";
    EXPECT_EQ(form->grid()->view()->currentIndex().row(), 3);
    EXPECT_TRUE(form->grid()->view()->isColumnHidden(mcrow::MIAMT));
    EXPECT_FALSE(form->grid()->view()->isColumnHidden(mcrow::Selected));
    for (const char *name : {"btnPrint", "btnJPNY"})
        EXPECT_FALSE(form->button(QLatin1String(name))->isEnabled()) << name;
    for (const char *name : {"btnGJS", "btnBill"})
        EXPECT_TRUE(form->button(QLatin1String(name))->isEnabled()) << name;

    form->button(QStringLiteral("btnSelAll"))->click();
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(model->isTicked(row));
        EXPECT_EQ(model->data(model->index(row, mcrow::JPNO), Qt::BackgroundRole).value<QColor>(),
                  QColor(247, 208, 245));
    }
    EXPECT_TRUE(form->grab().save(pictures() + QStringLiteral("/tmcwjjform.png")));
    form->button(QStringLiteral("btnDeSel"))->click();
    EXPECT_FALSE(model->isTicked(2));
}

TEST_F(LedgerWindowTest, F7HandsCustomerAndSearchedPeriodToTheDetailLedger)
{
    const auto form = open<TMCWJJForm>(february);
    QList<std::tuple<QString, QString, Period>> calls;
    form->setDetailOpener([&calls](const QString &code, const QString &name, const Period &period) {
        calls.append({code, name, period});
    });
    form->setPeriod({QDate(2020, 1, 1), QDate(2020, 1, 2)}); // changed but not searched
    QTest::keyClick(form->grid()->view(), Qt::Key_F7);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(std::get<0>(calls.first()), QStringLiteral("C0002"));
    EXPECT_EQ(std::get<1>(calls.first()), QStringLiteral("다라서점"));
    EXPECT_EQ(std::get<2>(calls.first()), february);
}

TEST_F(LedgerWindowTest, F9HandsTheSelectedVoucherToTheStatementDialog)
{
    const auto form = open<TMCWJJForm>(february);
    QStringList handed;
    QList<int> date;
    form->setStatementRunner([&](QDialog &dialog) {
        auto &statement = static_cast<print::TPrintMSOptionForm &>(dialog);
        for (int i = 0; i < statement.lbJPNO()->count(); ++i)
            handed.append(statement.lbJPNO()->item(i)->text());
        date = {statement.seYear()->value(), statement.seMonth()->value(), statement.seDay()->value()};
    });
    form->grid()->view()->selectRow(1);
    QTest::keyClick(form->grid()->view(), Qt::Key_F9);
    EXPECT_EQ(handed, QStringList{QStringLiteral("20240205-01000-00001")});
    EXPECT_EQ(date, (QList<int>{2024, 2, 5}));
}

TEST_F(LedgerWindowTest, ExportWritesTheShownGridAsXlsx)
{
    const auto form = open<TMCWJJForm>(february);
    QTemporaryDir dir;
    QString proposed;
    QString opened;
    form->setFileChooser([&](const QString &name) {
        proposed = name;
        return dir.filePath(QStringLiteral("ledger"));
    });
    form->setFileOpener([&opened](const QString &name) { opened = name; });
    QTest::keyClick(form->grid()->view(), Qt::Key_F8);
    EXPECT_TRUE(proposed.startsWith(m_shop.programFolder() +
                                    QStringLiteral("Excel/거래처매출원장(전표)_(C0002)다라서점_")))
        << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(opened, dir.filePath(QStringLiteral("ledger.xlsx")));
    const QJsonArray rows = sheetRows(opened);
    ASSERT_EQ(rows.size(), 6) << "bands, captions, four rows";
    EXPECT_EQ(rows.at(0).toArray().at(0).toArray().at(0).toString(), QStringLiteral("전표정보"));
    EXPECT_EQ(rows.at(1).toArray().at(1).toArray().at(0).toString(), QStringLiteral("전표번호"));
    EXPECT_EQ(rows.at(3).toArray().at(1).toArray().at(0).toString(), QStringLiteral("20240205-01000-00001"));
    // Sales of the February sale, as a number: column D after select, number, description.
    const QJsonArray sale = rows.at(3).toArray().at(3).toArray();
    EXPECT_EQ(sale.at(0).toDouble(), 80000.0);
    EXPECT_EQ(sale.at(1).toString(), QStringLiteral("int"));
}

TEST_F(LedgerWindowTest, DetailLedgerMergesVoucherCellsAndShowsTheBalanceOncePerVoucher)
{
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    LedgerModel *model = form->model();
    ASSERT_EQ(model->rowCount(), 9);
    EXPECT_EQ(form->grid()->view()->rowSpan(1, ssrow::SJPNO), 3) << "the three lines of one voucher";
    EXPECT_EQ(form->grid()->view()->rowSpan(1, ssrow::ILJA), 3);
    EXPECT_EQ(model->data(model->index(2, ssrow::Balance)).toString(), QString());
    EXPECT_EQ(form->grid()->footerText(ssrow::Balance), QStringLiteral("150,000"));
    EXPECT_TRUE(form->grab().save(pictures() + QStringLiteral("/tmcwjssform.png")));
}

TEST_F(LedgerWindowTest, McssSwitchesHideBandsAndMissingKeysAreWritten)
{
    WriteIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSOtherPayment, u"N");
    const auto form = open<TMCWJSSForm>(februaryToMarch);
    QTableView *view = form->grid()->view();
    for (const int column : {ssrow::IGSPG, ssrow::IGJRG, ssrow::IGCP1})
        EXPECT_TRUE(view->isColumnHidden(column)) << column;
    EXPECT_FALSE(view->isColumnHidden(ssrow::IGCASH));
    EXPECT_FALSE(view->isColumnHidden(ssrow::GYUKUK));
    EXPECT_EQ(ReadIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSSale), QStringLiteral("Y"));
    EXPECT_EQ(ReadIni(ini::EnvironmentETCIni, ini::section::MCSS, ini::key::MCSSOtherPayment),
              QStringLiteral("N"));
}

} // namespace
} // namespace kestrel
