#pragma once

#include <QString>

// The texts of the login and of keeping the connection.
namespace kestrel::loginmsg {

inline QString cannotCommunicate()
{
    return QStringLiteral("서버와 통신할 수 없습니다\r\n관리자에게 문의하여 주십시오");
}
inline QString checkServer()
{
    return QStringLiteral(
        "서버와 통신할 수 없습니다\r\n서버가 구동중인지, 서버IP주소가 올바른지 확인해주세요");
}
inline QString tryOtherPort()
{
    return QStringLiteral(
        "서버와 통신할 수 없습니다\r\n다른 포트로 서버와 통신을 시도할 수 있습니다\r\n시도하시겠습니까?");
}
// A login the server could not check, with the server's reason.
inline QString notChecked(const QString &reason)
{
    return QStringLiteral("로그인을 확인할 수 없습니다\r\n관리자에게 문의하여 주십시오\r\n\r\n") + reason;
}
inline QString connectionErrorCaption()
{
    return QStringLiteral("연결오류");
}
inline QString connectionAttemptCaption()
{
    return QStringLiteral("연결시도");
}

inline QString wrongPassword(int count)
{
    return QStringLiteral("패스워드가 일치하지 않습니다. ") + QString::number(count) +
           QStringLiteral("번 틀렸습니다.");
}
inline QString wrongPasswordFinal()
{
    return QStringLiteral("패스워드가 일치하지 않습니다. 3번 틀렸으므로 프로그램을 종료합니다.");
}
inline QString wrongPasswordCaption()
{
    return QStringLiteral("Selwyn");
}

inline QString disconnected()
{
    return QStringLiteral("서버와 연결할 수 없습니다! 관리자에게 확인하십시오");
}
// The automatic login after a reconnect was refused, typically after a password change elsewhere.
inline QString reloginRefused()
{
    return QStringLiteral(
        "서버에 다시 연결하였으나 로그인이 거부되었습니다\r\n아이디와 패스워드를 다시 입력하여 주십시오");
}
inline QString disconnectedCaption()
{
    return QStringLiteral("서버연결에러");
}

} // namespace kestrel::loginmsg
