#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace rpr::test {

// The child of a window by its component name; fails the test when there is none.
template <class T>
T* Nazwany(const QObject* okno, const char* nazwa) {
    T* t = okno->findChild<T*>(QString::fromLatin1(nazwa));
    EXPECT_TRUE(t) << nazwa;
    return t;
}

}  // namespace rpr::test
