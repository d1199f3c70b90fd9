#pragma once

#include <QStringView>

// Every settings file, section and key the program reads or writes, in one place. Names are the files'
// own spellings; section and key names are compared without regard to case, as the Windows profile
// functions did.
namespace kestrel::ini {

// Files, relative to the program folder.
inline constexpr QStringView EnvironmentIni = u"Environment.ini";
inline constexpr QStringView EnvironmentETCIni = u"EnvironmentETC.ini";
inline constexpr QStringView EnvironmentPGMIni = u"EnvironmentPGM.ini";
inline constexpr QStringView KDeskIni = u"KDesk.ini";
inline constexpr QStringView KSUpdateIni = u"temp\\KSUpdate.ini";
inline constexpr QStringView KSListInf = u"temp\\KSList.inf";
inline constexpr QStringView NoticeFolder = u"Notice\\";
// The file of a routine given an empty file name.
inline constexpr QStringView VelaDat = u"Vela.dat";
// Appended to a file name without an extension.
inline constexpr QStringView DatExtension = u".dat";

// The literal that several keys use for "no value", and what ReadAboutIni returns for a missing key.
inline constexpr QStringView NullText = u"Null";
inline constexpr QStringView FlagOn = u"Y";
inline constexpr QStringView FlagOff = u"N";

namespace section {
// Environment.ini
inline constexpr QStringView SYSTEM = u"SYSTEM";
inline constexpr QStringView SYSTEMLogin = u"SYSTEMLogin";
inline constexpr QStringView SYSSETUP = u"SYSSETUP";
inline constexpr QStringView EnvironPGM = u"EnvironPGM";
// EnvironmentETC.ini
inline constexpr QStringView SYSFONT = u"SYSFONT";
inline constexpr QStringView MCSS = u"MCSS";
// EnvironmentPGM.ini: purchase order, transaction statement, quotation (with its remembered titles), bill
inline constexpr QStringView BJSSETUP = u"BJSSETUP";
inline constexpr QStringView GRMSSSETUP = u"GRMSSSETUP";
inline constexpr QStringView GJSSETUP = u"GJSSETUP";
inline constexpr QStringView GJSTITLE = u"GJSTITLE";
inline constexpr QStringView CGSSETUP = u"CGSSETUP";
// KDesk.ini and temp\KSUpdate.ini
inline constexpr QStringView About = u"About";
inline constexpr QStringView MainMessage = u"MainMessage";
inline constexpr QStringView Update = u"Update";
// Each file of the Notice folder
inline constexpr QStringView Notice = u"Notice";
} // namespace section

namespace key {
// Environment.ini, SYSTEM
inline constexpr QStringView SvrIP = u"SvrIP";
inline constexpr QStringView SvrIP2 = u"SvrIP2";
inline constexpr QStringView SvrNM = u"SvrNM";
inline constexpr QStringView DBDSPort = u"DBDSPort";
inline constexpr QStringView Webserver = u"Webserver";
inline constexpr QStringView Multiple = u"Multiple";
// Our own additions to SYSTEM for the encrypted connection to the gateway:
// flag: connect with TLS;
inline constexpr QStringView UseTLS = u"UseTLS";
// file (relative to the program folder) of the CA or pinned server certificate, PEM;
inline constexpr QStringView TLSCAFile = u"TLSCAFile";
// host name the server certificate must carry; empty means the address connected to.
inline constexpr QStringView TLSHost = u"TLSHost";
// the update server, "host" or "host:port" (port 280 when not given); without it no update check is made.
inline constexpr QStringView UpdateServer = u"UpdateServer";

// Environment.ini, SYSTEMLogin
inline constexpr QStringView USERID = u"USERID";
inline constexpr QStringView USERPASS = u"USERPASS";
inline constexpr QStringView SAVEID = u"SAVEID";
inline constexpr QStringView SAVEPW = u"SAVEPW";

// Environment.ini, SYSSETUP
inline constexpr QStringView DMGID = u"DMGID";
inline constexpr QStringView SETMIDG = u"SETMIDG";
inline constexpr QStringView MIDGJRS = u"MIDGJRS";
inline constexpr QStringView SETMCDG = u"SETMCDG";
inline constexpr QStringView MCDGJRS = u"MCDGJRS";
inline constexpr QStringView MICDIBarCD = u"MICDIBarCD";
inline constexpr QStringView BasePRT = u"BasePRT";
inline constexpr QStringView MCBasePrt = u"MCBasePrt";
// Our own: search words are also looked for in the specification (flag, off when missing).
inline constexpr QStringView SpecSearch = u"SpecSearch";

// Environment.ini, EnvironPGM
inline constexpr QStringView CartCnt = u"CartCnt";
inline constexpr QStringView CartProdCnt = u"CartProdCnt";
inline constexpr QStringView MultiProdPic = u"MultiProdPic";
inline constexpr QStringView BJMSG = u"BJMSG";

// EnvironmentETC.ini, SYSFONT: the key is a window name followed by one of these suffixes.
inline constexpr QStringView FontNameSuffix = u"FN";
inline constexpr QStringView FontSizeSuffix = u"FS";
inline constexpr QStringView FontBoldSuffix = u"FB";

// EnvironmentETC.ini, MCSS: band and column switches of the ledger detail window.
inline constexpr QStringView MCSSVoucherInfo = u"전표정보";
inline constexpr QStringView MCSSProductInfo = u"상품정보";
inline constexpr QStringView MCSSSale = u"판매";
inline constexpr QStringView MCSSPayment = u"입금";
inline constexpr QStringView MCSSSaleDiscount = u"판매할인액";
inline constexpr QStringView MCSSOtherPayment = u"기타입금";
inline constexpr QStringView MCSSReceivableInfo = u"미수금정보";
inline constexpr QStringView MCSSSpecification = u"규격";

// EnvironmentPGM.ini, the print option sections (each section uses its own subset). The footer lines
// and the remembered quotation titles are stored under the numbered keys "0", "1", ...
inline constexpr QStringView COUNT = u"COUNT";
inline constexpr QStringView DEPTPrt = u"DEPTPrt";
inline constexpr QStringView DG = u"DG";
inline constexpr QStringView DJPrt = u"DJPrt";
inline constexpr QStringView DWCGAMTPrt = u"DWCGAMTPrt";
inline constexpr QStringView DatePrt = u"DatePrt";
inline constexpr QStringView Foot = u"Foot";
inline constexpr QStringView GGJPrt = u"GGJPrt";
inline constexpr QStringView GGPrt = u"GGPrt";
inline constexpr QStringView HeadNY = u"HeadNY";
inline constexpr QStringView JPNOPrt = u"JPNOPrt";
inline constexpr QStringView JpnoJPrt = u"JpnoJPrt";
inline constexpr QStringView MISUPrt = u"MISUPrt";
inline constexpr QStringView MSGPrt = u"MSGPrt";
inline constexpr QStringView NoDG = u"NoDG";
inline constexpr QStringView PMCDPrt = u"PMCDPrt";
inline constexpr QStringView PMSort = u"PMSort";
inline constexpr QStringView PRTFoot = u"PRTFoot";
inline constexpr QStringView PRTJR = u"PRTJR";
inline constexpr QStringView Preview = u"Preview";
inline constexpr QStringView Property = u"Property";
inline constexpr QStringView PrtA4DGMSAMT = u"PrtA4DGMSAMT";
inline constexpr QStringView PrtAddress = u"PrtAddress";
inline constexpr QStringView PrtAmtTax = u"PrtAmtTax";
inline constexpr QStringView PrtBar = u"PrtBar";
inline constexpr QStringView PrtBuyerCD = u"PrtBuyerCD";
inline constexpr QStringView PrtCount = u"PrtCount";
inline constexpr QStringView PrtFoot = u"PrtFoot";
inline constexpr QStringView PrtHMSAMT = u"PrtHMSAMT";
inline constexpr QStringView PrtSUJ = u"PrtSUJ";
inline constexpr QStringView PrtTotalAMT = u"PrtTotalAMT";
inline constexpr QStringView PrtYB = u"PrtYB";
inline constexpr QStringView SBJAMTPrt = u"SBJAMTPrt";
inline constexpr QStringView SPCD = u"SPCD";
inline constexpr QStringView SelectPRT = u"SelectPRT";
inline constexpr QStringView Title = u"Title";
inline constexpr QStringView UIDTime = u"UIDTime";
inline constexpr QStringView YBLeft = u"YBLeft";
inline constexpr QStringView YBUP = u"YBUP";

// KDesk.ini and temp\KSUpdate.ini
inline constexpr QStringView Version = u"Version";
inline constexpr QStringView Connect = u"Connect";
inline constexpr QStringView Exp = u"Exp";
inline constexpr QStringView FileSaveCaption = u"FileSaveCaption";
inline constexpr QStringView Work = u"Work";

// Notice folder files
inline constexpr QStringView OCX = u"OCX";
} // namespace key

// Window names that prefix the SYSFONT keys.
namespace fontwindow {
inline constexpr QStringView KDesk = u"KDesk";
inline constexpr QStringView VoucherSearch = u"전표검색";
inline constexpr QStringView CustomerRecord = u"거래처등록";
} // namespace fontwindow

// SYSFONT values that are missing, "Null" or out of range.
inline constexpr QStringView DefaultFontName = u"Tahoma";
inline constexpr int DefaultFontSize = 9;
inline constexpr int MinimumFontSize = 6;
inline constexpr int MaximumFontSize = 72;

// An integer key with the range it may take; a value that is missing, not an integer or out of the
// range reads as the fallback.
struct IntSetting
{
    QStringView file;
    QStringView section;
    QStringView key;
    int minimum;
    int maximum;
    int fallback;
};

// Carts 1 to 15 exist.
inline constexpr IntSetting CartCount{EnvironmentIni, section::EnvironPGM, key::CartCnt, 1, 15, 1};
// Lines per page of the cart window, at most the largest choice of its list (50).
inline constexpr IntSetting CartLinesPerPage{
    EnvironmentIni, section::EnvironPGM, key::CartProdCnt, 1, 50, 20};
// Unit-price digit settings n; the fallback 1 yields the start digit code 2 (3 − 1). The range only
// keeps the digit-code arithmetic clear of overflow: every n above 5 already means two decimals.
inline constexpr IntSetting PurchasePriceDigits{
    EnvironmentIni, section::SYSSETUP, key::MIDGJRS, -999, 999, 1};
inline constexpr IntSetting SalesPriceDigits{EnvironmentIni, section::SYSSETUP, key::MCDGJRS, -999, 999, 1};

} // namespace kestrel::ini
