#pragma once
// The sound-design commands of the program list: Compare With… (two selected program
// items, or one against the QS edit buffer) and Morph… (two selected program items).
// A program editor's Edit › Compare With QS… compares its program with the QS edit buffer.
class BaseWindow;
class ProgramWindow;

void CompareSelected(BaseWindow& window);
void MorphSelected(BaseWindow& window);
// Adds Compare With QS… to the editor's Edit menu.
void AddCompareWithQS(ProgramWindow& window);
