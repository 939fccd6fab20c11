// The headers nearly every source of a test program reads, compiled once for
// the program (qz_test_code): GoogleTest, the standard library and, where the
// program links them, Qt's widgets and its test library.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<QWidget>)
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#endif
#if __has_include(<QTest>)
#include <QTest>
#endif
