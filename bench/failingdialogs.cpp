/*
 * Each override hands a label and one string of its request to a single function that prints them
 * to stderr and aborts, so no caller ever gets an answer back.
 */
#include "failingdialogs.h"

#include <cstdio>
#include <cstdlib>

namespace brivel::bench {
namespace {

// [[noreturn]] lets the overrides below end without a return value.
[[noreturn]] void Fail(const char* kind, const QString& text) {
  std::fprintf(stderr, "brivel_bench: unexpected %s: %s\n", kind, qUtf8Printable(text));
  std::fflush(stderr);
  std::abort();
}

}  // namespace

MsgResult FailingDialogs::MsgBox(const MessageRequest& request) {
  Fail("message box", request.prompt);
}
// The prompt only: a default text could be a secret.
QString FailingDialogs::InputBox(const InputRequest& request) { Fail("input box", request.prompt); }
QString FailingDialogs::GetOpenFileName(const FileRequest& request) {
  Fail("open dialog", request.filter);
}
QString FailingDialogs::GetSaveFileName(const FileRequest& request) {
  Fail("save dialog", request.filter);
}

}  // namespace brivel::bench
