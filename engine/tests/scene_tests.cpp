#include "engine/engine.hpp"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
