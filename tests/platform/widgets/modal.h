#pragma once
// Acts on the modal dialog that the code under test is about to show, once its
// event loop runs. If none comes up, the test fails instead of blocking.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace brivel {

inline void whenModal(std::function<void(QWidget* modal)> act, int triesLeft = 500) {
  QTimer::singleShot(10, qApp, [act = std::move(act), triesLeft]() mutable {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      act(modal);
    } else if (triesLeft > 0) {
      whenModal(std::move(act), triesLeft - 1);
    } else {
      ADD_FAILURE() << "no modal dialog came up";
    }
  });
}

}  // namespace brivel
