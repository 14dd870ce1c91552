#include "core/InputManager.h"

InputManager::InputManager() = default;

void InputManager::Update() {}
