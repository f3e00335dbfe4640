/*
 * Parses, lays out, rebuilds and range-checks one coordinate held as text in up to four boxes plus
 * a direction. Read finds the notation with DetectFormat, splits the text with Words, gets box
 * lengths from Layout and pads each box with PadLeft and PadRight. Build joins the boxes back in
 * the same notation, writing seconds as "''" so DetectFormat recognises the result again. Check
 * gives the error text for a set of boxes, using the file-local number readers. Every function is
 * static and keeps no state.
 */
#include "pages/dialogs/TCoordinatesText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const DString& text)
{
    for (int i = 0; i < text.Length(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

// A box's whole number: digits only (box 1 may lead with a sign); empty is 0.
// Numbers too long for an int count as far out of range.
bool ReadNumber(const DString& text, bool signAllowed, long long* value)
{
    // Only box 0 passes signAllowed, so "-5" in a minutes box makes the read fail.
    int i = 0;
    bool negative = false;
    if (signAllowed && i < text.Length() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.Length(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        // Digits stop adding at 1000000000, so v cannot overflow and a long number still fails the
        // range check; every later byte is still checked as a digit.
        if (v < 1000000000LL)
            v = v * 10 + (text[i] - '0');
    }
    *value = negative ? -v : v;
    return true;
}

// Tells whether anything follows the degrees, so "90.0000000" N passes while "90.0000001" N does
// not.
bool NonZero(const DString& text)
{
    for (int i = 0; i < text.Length(); ++i)
        if (IsDigit(text[i]) && text[i] != '0')
            return true;
    return false;
}

// One optional sign, digits and at most one '.' or ','; at least one digit is needed, so "-", "."
// and "1.2.3" all fail.
bool IsPlainNumber(const DString& text)
{
    int i = 0;
    if (i < text.Length() && (text[i] == '-' || text[i] == '+'))
        ++i;
    bool digit = false, mark = false;
    for (; i < text.Length(); ++i) {
        if (IsDigit(text[i]))
            digit = true;
        else if ((text[i] == '.' || text[i] == ',') && !mark)
            mark = true;
        else
            return false;
    }
    return digit;
}

const DString& OrZero(const DString& text)
{
    // A static, so the returned reference outlives the call when the box is empty.
    static const DString zero("0");
    return text.IsEmpty() ? zero : text;
}

} // namespace

int TCoordinatesText::DetectFormat(const CDString& text)
{
    const bool degree = text.strchr(kDegreeMark) >= 0;
    const bool apostrophe = text.strchr('\'') >= 0;
    const bool quote = text.strchr('"') >= 0;
    const bool seconds = quote || text.Contains("''");
    // Tested first because seconds text also holds the degree mark and an apostrophe. An
    // apostrophe without a degree mark or seconds mark, or a degree mark with a double quote but
    // no apostrophe, falls through to Plain.
    if (apostrophe && seconds)
        return DegreesMinutesSeconds;
    if (degree && apostrophe)
        return DegreesMinutes;
    if (degree && !apostrophe && !quote)
        return DecimalDegrees;
    return Plain;
}

void TCoordinatesText::Words(const CDString& text, Vector<DString>& words)
{
    words.RemoveAll();
    DString word;
    // The extra pass past the end acts as a blank and flushes the last word.
    for (int i = 0; i <= text.Length(); ++i) {
        const unsigned char c = i < text.Length() ? (unsigned char)text[i] : ' ';
        const bool separator = c >= 0x80 || c == ' ' || c == '\'' || c == '.' || c == '"';
        if (!separator) {
            word << (char)c;
        } else if (!word.IsEmpty()) {
            words.Add(word);
            word.Empty();
        }
    }
}

void TCoordinatesText::Layout(int format, bool latitude, Parts& p)
{
    // Rows by format, columns by box; a 0 in kMax hides that box.
    static const int kMax[4][kBoxes] = {{3, 7, 0, 0}, {3, 2, 3, 0}, {3, 2, 2, 1}, {7, 0, 0, 0}};
    static const int kWidth[4][kBoxes] = {{0, 90, 0, 0}, {0, 0, 50, 0}, {40, 35, 35, 25}, {110, 0, 0, 0}};
    if (format < DecimalDegrees || format > Plain)
        format = Plain;
    p.format = format;
    p.latitude = latitude;
    for (int b = 0; b < kBoxes; ++b) {
        p.maxLength[b] = kMax[format][b];
        p.minWidth[b] = kWidth[format][b];
        p.visible[b] = kMax[format][b] > 0;
    }
    // A latitude's degrees box takes 2 digits, as its limit is 90.
    if (latitude && format != Plain)
        p.maxLength[0] = 2;
}

DString TCoordinatesText::PadRight(const DString& text, int length)
{
    // Cuts or pads the fraction on the right, which keeps its value: "5" at length 3 becomes
    // "500".
    DString out = text.Length() > length ? text.SubString(0, length) : text;
    while (out.Length() < length)
        out << '0';
    return out;
}

DString TCoordinatesText::PadLeft(const DString& text, int length, bool mayBeNegative)
{
    DString body = text;
    bool negative = false;
    if (mayBeNegative && body.Length() > 0 && body[0] == '-') {
        negative = true;
        body = body.SubString(1);
    }
    // Leading zeros make no value; a zero before a mark stays.
    while (body.Length() > 1 && body[0] == '0' && IsDigit(body[1]))
        body = body.SubString(1);
    // The sign takes one place: "-3" at length 4 gives body "3", room 3, then "003" and "-003". A
    // body longer than room is kept whole.
    const int room = negative ? length - 1 : length;
    DString out;
    for (int i = body.Length(); i < room; ++i)
        out << '0';
    out << body;
    if (negative) {
        DString signedText("-");
        signedText << out;
        return signedText;
    }
    return out;
}

TCoordinatesText::Parts TCoordinatesText::Read(const CDString& text)
{
    Parts p;
    // A latitude is recognised by an 'N' or 'S' anywhere in the text.
    const bool latitude = text.strchr('N') >= 0 || text.strchr('S') >= 0;
    Layout(DetectFormat(text), latitude, p);
    if (p.format == Plain) {
        // The whole value, fraction and sign included, in the one box.
        DString value(text);
        value.Trim(" \t");
        p.box[0] = value;
        // The box grows to the value, so "-3.7038" (7 long) keeps all of it and PadLeft adds
        // nothing.
        if (p.maxLength[0] < value.Length())
            p.maxLength[0] = value.Length();
        p.box[0] = PadLeft(value, p.maxLength[0], true);
        p.filled = true;
        return p;
    }
    Vector<DString> words;
    Words(text, words);
    const int parts = p.format + 2;  // the numbers of the notation
    // Example "40º 25' 00.5'' N": format 2, words "40", "25", "00", "5", "N", so parts is 4 and
    // the count 5 fits. A wrong count returns the layout with filled false and empty boxes.
    if (words.Count() != parts + 1)
        return p;
    for (int b = 0; b < parts; ++b)
        p.box[b] = words[b];
    const DString& direction = words[parts];
    p.direction = (direction == "S" || direction == "W") ? 1 : 0;
    const int fraction = parts - 1;
    // The last number is the fraction: "5" in a 1-long box stays "5"; then "00" loses one leading
    // zero and is padded back to "00".
    p.box[fraction] = PadRight(p.box[fraction], p.maxLength[fraction]);
    for (int b = 0; b < parts; ++b)
        p.box[b] = PadLeft(p.box[b], p.maxLength[b], b == 0);
    p.filled = true;
    return p;
}

DString TCoordinatesText::Build(int format, const DString box[kBoxes], const char* direction,
                                const CDString& degreeMark)
{
    DString out;
    const char* d = direction ? direction : "";
    switch (format) {
    case DecimalDegrees:
        // With boxes "40" and "4168000" and direction "N" this gives "40.4168000" plus the mark, a
        // blank and "N".
        out << OrZero(box[0]) << "." << OrZero(box[1]) << degreeMark << " " << d;
        break;
    case DegreesMinutes:
        out << OrZero(box[0]) << degreeMark << " " << OrZero(box[1]) << "." << OrZero(box[2]) << "' " << d;
        break;
    case DegreesMinutesSeconds:
        out << OrZero(box[0]) << degreeMark << " " << OrZero(box[1]) << "' " << OrZero(box[2]) << "."
            << OrZero(box[3]) << "'' " << d;
        break;
    default:
        // A plain value carries its own sign, so no direction is added.
        out << box[0];
        break;
    }
    return out;
}

DString TCoordinatesText::Check(int format, const DString box[kBoxes], const char* direction)
{
    DString error;
    if (format == Plain) {
        if (!IsPlainNumber(box[0]))
            error = "error in coordinates";
        return error;
    }
    // Errors are assigned in turn, so a later degrees error replaces a minutes or seconds error.
    long long degrees = 0, minutes = 0, seconds = 0;
    const bool degreesRead = ReadNumber(box[0], true, &degrees);
    bool rest = false;  // anything after the degrees
    bool fractionOk = true;
    if (format == DecimalDegrees) {
        fractionOk = AllDigits(box[1]);
        rest = NonZero(box[1]);
    }
    if (format == DegreesMinutes || format == DegreesMinutesSeconds) {
        const bool read = ReadNumber(box[1], false, &minutes);
        const bool fraction = format == DegreesMinutes ? AllDigits(box[2]) : true;
        if (!read || !fraction || minutes < 0 || minutes > 59)
            error = "error in minutes";
        // rest also counts the decimal minutes, so "90º 00.001' N" is refused.
        rest = minutes != 0 || (format == DegreesMinutes && NonZero(box[2]));
    }
    if (format == DegreesMinutesSeconds) {
        const bool read = ReadNumber(box[2], false, &seconds);
        if (!read || !AllDigits(box[3]) || seconds < 0 || seconds > 59)
            error = "error in seconds";
        rest = rest || seconds != 0 || NonZero(box[3]);
    }
    const DString d(direction ? direction : "");
    // A direction other than N, S, E or W skips the degrees check.
    const bool north = d == "N" || d == "S";
    const bool east = d == "W" || d == "E";
    if (north && (!degreesRead || !fractionOk || degrees < 0 || degrees > 90 || (degrees == 90 && rest)))
        error = "error in coordinates (latitud)";
    if (east && (!degreesRead || !fractionOk || degrees < 0 || degrees > 180 || (degrees == 180 && rest)))
        error = "error in coordinates (longitud)";
    return error;
}
