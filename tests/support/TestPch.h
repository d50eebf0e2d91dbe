// Precompiled for every test source: the widget list, GoogleTest and Qt Test.
#pragma once

#include "pch/UiPch.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
