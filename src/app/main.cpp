#include "app/AppIdentity.h"
#include "app/TonaricApp.h"

int main(int argc, char** argv) {
  if (const auto status = AnswerInfoOptions(argc, argv)) return *status;
  SetDesktopIdentity();
  TonaricApp app(argc, argv);
  ApplyApplicationIcon();
  return app.exec();
}
