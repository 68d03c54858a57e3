// Records a run of the kit for the parity check against the Java kit (see
// corpus_capture.cpp); does nothing unless STRIX_KIT_CORPUS is set.
#pragma once

void captureKitRun(int argc, char **argv);
