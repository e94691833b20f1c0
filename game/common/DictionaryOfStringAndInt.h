#pragma once
// The string-to-int form of the serialisable dictionary, ready to be a designer field.
#include <string>

#include "common/SerializableDictionary.h"

namespace common {

class DictionaryOfStringAndInt : public SerializableDictionary<std::string, int> {};

}  // namespace common
