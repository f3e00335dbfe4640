#pragma once
#include "enginelib/base/DString.h"

// One latitude or longitude as text, in the four notations the coordinates page
// edits: 0 decimal degrees ("40.4168000º N"), 1 degrees and decimal minutes
// ("40º 25.008' N"), 2 degrees, minutes and decimal seconds
// ("40º 25' 00.5'' N") and 3 a plain value ("-3.7038"). The degree mark is the
// byte 0xBA; the text the page builds reads back in the same notation.
class TCoordinatesText {
public:
    enum { DecimalDegrees = 0, DegreesMinutes = 1, DegreesMinutesSeconds = 2, Plain = 3 };
    enum { kBoxes = 4 };
    static constexpr char kDegreeMark = (char)0xBA;

    // What the page's four boxes and its direction hold.
    struct Parts {
        int format = Plain;
        // Whether the text's words fitted the notation (else the boxes keep
        // what they had).
        bool filled = false;
        DString box[kBoxes];
        int maxLength[kBoxes] = {0, 0, 0, 0};
        int minWidth[kBoxes] = {0, 0, 0, 0};
        bool visible[kBoxes] = {false, false, false, false};
        // Direction items "N" and "S", or "E" and "W"; index 0 or 1.
        bool latitude = false;
        int direction = 0;
    };

    // The notation of a text: the degree mark alone gives 0; with "'" 1; with
    // "'" and a seconds mark (a double quote, or "''" as the page writes it) 2;
    // anything else 3.
    static int DetectFormat(const CDString& text);
    // The words of a text: bytes from 0x80 up count as blanks; words are split
    // at blank, "'", "." and double quote; empty words are dropped.
    static void Words(const CDString& text, Vector<DString>& words);
    // The boxes for a text, padded as the page shows them.
    static Parts Read(const CDString& text);
    // The text of the boxes in a notation; degreeMark is the translation of the
    // degree id. Empty boxes count as 0.
    static DString Build(int format, const DString box[kBoxes], const char* direction, const CDString& degreeMark);
    // "" when the boxes hold a valid value, else the error the page shows:
    // minutes or seconds outside 0 to 59, degrees outside 0 to 90 (N, S) or 0 to
    // 180 (E, W), the limit itself with anything after it, or a box that is not
    // a number.
    static DString Check(int format, const DString box[kBoxes], const char* direction);
    // The parts' box 1 with its unit label suffix etc. are the page's; this is
    // the box layout of a notation: maximum lengths, minimum widths, visibility.
    static void Layout(int format, bool latitude, Parts& parts);
    // Cut to length and padded on the left with '0' (a leading '-' kept in front);
    // leading zeros go first, and an integer part too long for the box is kept
    // whole, so that the range check can refuse it.
    static DString PadLeft(const DString& text, int length, bool mayBeNegative);
    static DString PadRight(const DString& text, int length);
};
