#pragma once
// Registers every game component type with the engine (scenes name them in their data).
void RegisterGameTypes();
