#pragma once
// Qt's model tester over an item model: every complaint it makes fails the
// running test.

#include <QAbstractItemModelTester>
#include <QString>

#include <gtest/gtest.h>

namespace brivel {

class ModelChecker {
 public:
  explicit ModelChecker(QAbstractItemModel* model)
      : tester_(model, QAbstractItemModelTester::FailureReportingMode::Warning) {
    previous_ = qInstallMessageHandler(&ModelChecker::handler);
  }
  ~ModelChecker() { qInstallMessageHandler(previous_); }
  ModelChecker(const ModelChecker&) = delete;
  ModelChecker& operator=(const ModelChecker&) = delete;

 private:
  // The tester's complaints start with "FAIL!"; a window's other warnings are no verdict.
  static void handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type >= QtWarningMsg && message.contains(QStringLiteral("FAIL")))
      ADD_FAILURE() << "model tester: " << message.toStdString();
  }
  QAbstractItemModelTester tester_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace brivel
