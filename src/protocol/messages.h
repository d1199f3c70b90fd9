#pragma once

#include <QLatin1StringView>

// Message types and keys of the gateway protocol. Every message is a CBOR map with a type under
// key::type; answers carry the request's id back.
//
//   client                                   gateway
//   hello {app, user}                   ->   hello {server, version}
//   login {login, password}             ->   login {ok, role, buyercd, refused, message}
//   exec  {id, ds, sql, first}          ->   exec  {id, ok, results | error, statement}
//                                             (the last result may say more: fetch the rest;
//                                             `first` asks for at most that many rows at once)
//   fetch {id, ds}                      ->   fetch {id, ok, rows, more | message}
//   blob  {id, handles}                 ->   blob  {id, items}
//   release {ds}                             (no answer)
//   ping  {id}                          ->   pong  {id}
//   anything malformed                  ->   error {message}, then the gateway closes
namespace kestrel::protocol {

constexpr int protocolVersion = 1;

namespace msg {
constexpr QLatin1StringView hello("hello");
constexpr QLatin1StringView login("login");
constexpr QLatin1StringView exec("exec");
constexpr QLatin1StringView blob("blob");
constexpr QLatin1StringView release("release");
constexpr QLatin1StringView fetch("fetch");
constexpr QLatin1StringView ping("ping");
constexpr QLatin1StringView pong("pong");
constexpr QLatin1StringView error("error");
} // namespace msg

namespace key {
constexpr QLatin1StringView type("t");
constexpr QLatin1StringView id("id");
constexpr QLatin1StringView app("app");
constexpr QLatin1StringView user("user");
constexpr QLatin1StringView server("server");
constexpr QLatin1StringView version("version");
constexpr QLatin1StringView loginId("login");
constexpr QLatin1StringView password("password");
constexpr QLatin1StringView ok("ok");
constexpr QLatin1StringView role("role");
constexpr QLatin1StringView buyerCode("buyercd");
// true when the ID and password were checked and not accepted; false for a login that could not be checked
constexpr QLatin1StringView refused("refused");
constexpr QLatin1StringView message("message");
constexpr QLatin1StringView dataset("ds");
constexpr QLatin1StringView sql("sql");
constexpr QLatin1StringView results("results");
constexpr QLatin1StringView statement("statement");
constexpr QLatin1StringView affected("affected");
constexpr QLatin1StringView columns("columns");
constexpr QLatin1StringView rows("rows");
// true when a result has rows the answer did not hold; the client fetches them with fetch
constexpr QLatin1StringView more("more");
// rows wanted in the first answer of a reading request's last result: the page shown first
constexpr QLatin1StringView firstRows("first");
constexpr QLatin1StringView handles("handles");
constexpr QLatin1StringView items("items");
// column description
constexpr QLatin1StringView name("n");
constexpr QLatin1StringView columnType("ct");
constexpr QLatin1StringView scale("s");
constexpr QLatin1StringView length("l");
constexpr QLatin1StringView relation("r");
constexpr QLatin1StringView field("f");
} // namespace key

namespace role {
constexpr QLatin1StringView customer("customer");
constexpr QLatin1StringView maintenance("maintenance");
} // namespace role

} // namespace kestrel::protocol
