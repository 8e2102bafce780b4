#include "app/TonaricApp.h"

int main(int argc, char** argv) {
  TonaricApp app(argc, argv);
  return app.exec();
}
