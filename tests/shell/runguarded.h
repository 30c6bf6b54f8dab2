#pragma once
// The program's main path under a time limit: a loop that does not end by
// itself fails the test and is ended.

#include "shell/mdlmain.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

namespace brivel {

inline int RunGuarded(const QStringList& arguments) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the program did not end";
    QCoreApplication::exit(2);
  });
  guard.start(20000);
  return mdlMain::Run(arguments);
}

}  // namespace brivel
