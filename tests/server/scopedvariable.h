// An environment variable set (or, for null, unset) for the life of the
// object, then put back as it was.
#pragma once

#include <QByteArray>

class ScopedVariable {
public:
  ScopedVariable(const char* name, const char* value) : name_(name), saved_(qgetenv(name)) { Set(value); }
  ~ScopedVariable() { Set(saved_.isNull() ? nullptr : saved_.constData()); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  void Set(const char* value) {
    if (value)
      qputenv(name_, value);
    else
      qunsetenv(name_);
  }
  const char* name_;
  QByteArray saved_;
};
