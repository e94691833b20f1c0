#pragma once
// Kinds of stored buff; the file keeps the number.
enum class BuffType { manaMax = 0, manaRegen = 1 };
