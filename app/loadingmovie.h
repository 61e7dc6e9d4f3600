#pragma once

class QMovie;
class QObject;

// The one loading animation, at the 80 × 80 every page shows it in. Its frames are large: decoding
// and scaling them again on every loop would keep a core a tenth busy for as long as something is
// awaited, so the scaled frames are kept after the first loop.
QMovie *newLoadingMovie(QObject *parent);
