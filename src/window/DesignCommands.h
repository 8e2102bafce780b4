#pragma once
// The sound-design commands of the program list: Compare With… (two selected program
// items, or one against the QS edit buffer) and Morph… (two selected program items).
class BaseWindow;

void CompareSelected(BaseWindow& window);
void MorphSelected(BaseWindow& window);
