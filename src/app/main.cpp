#include "app/run.h"

int main() { quillstone::app::run(); }
