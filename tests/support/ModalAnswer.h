#pragma once
// Answers the next modal window of a test from the event loop: once a modal
// window is up and active, `answer` runs on it. A window still open after
// the safety limit is closed and the test fails, so no test can hang.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalAnswer {
 public:
  explicit ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || !modal->isActiveWindow()) return;
      poll_.stop();
      answered_ = true;
      answer_(modal);
    });
    poll_.start();

    safety_.setSingleShot(true);
    safety_.setInterval(10000);
    QObject::connect(&safety_, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal window was left open";
        modal->close();
      }
    });
    safety_.start();
  }

  bool Answered() const { return answered_; }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer poll_;
  QTimer safety_;
  bool answered_ = false;
};
