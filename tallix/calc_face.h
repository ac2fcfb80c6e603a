// The calculator's face: the picture of a pocket calculator over the right-hand part of the screen,
// the key table with each key's cap, the rule that lights the caps, the flash of a typed key and
// the display mode's step and label.
#pragma once

#include <cstdint>

// The display mode, program-wide: it keeps its value from one entry to the next.
enum : int16_t { MODE_DEC = 0, MODE_HEX = 1, MODE_OCT = 2, MODE_BIN = 3 };
extern int16_t display_mode;

// The step of the display mode that Space takes: one forward, or while a Shift key is down one
// backward (three forward).
void step_display_mode();

// A place on the screen: its first cell and its width in cells.
struct screen_place {
  int16_t column;
  int16_t row;
  int16_t width;
};
constexpr screen_place FACE_PLACE{48, 4, 32};  // 17 rows: 4-20
constexpr int16_t FACE_HEIGHT = 17;
constexpr screen_place display_field{51, 5, 26};
constexpr screen_place operator_cell{54, 6, 1};
constexpr screen_place MODE_LABEL_PLACE{58, 6, 3};

// The picture, one code-page-437 string of 32 characters per screen row from row 4 on.
extern const char face_rows[FACE_HEIGHT][33];

// The classes of the calculator's keys, which say in which display modes a key is lit; a digit
// or point key is taken by the number entry exactly in the modes where its cap is lit.
enum : int16_t {
  KEY_CLASS_DIGIT_2_TO_7 = 0,  // not in Bin
  KEY_CLASS_HEX_LETTER = 1,    // A-F: in Hex only
  KEY_CLASS_POINT = 2,         // the decimal point: in Dec only
  KEY_CLASS_ALWAYS = 3,        // the digits 0 and 1 and every command key: in every mode
  KEY_CLASS_DIGIT_8_9 = 4,     // in Dec and Hex
};

// One key that the calculator understands: the key code as the number entry sees it (upper-case
// A-F as 01h-06h), the first cell of its cap, and the class that says in which modes it is lit.
struct key_entry {
  uint16_t key_code;
  int16_t column;
  int16_t row;
  int16_t key_class;
};
constexpr int KEY_COUNT = 35;
constexpr int16_t CAP_WIDTH = 3;
extern const key_entry key_table[KEY_COUNT];

extern const char mode_labels[4][4];

// The face in attr_normal, without key lighting.
void draw_face();
// attr_key when the entry's class is lit in the current display mode, else attr_normal.
int16_t key_colour(const key_entry* entry);
// Whether the key (low 8 bits compared) has a cap that is lit in the current display mode.
bool key_lit(uint16_t key_code);
// Puts the display mode back to Dec, as at the program's start.
void reset_face_state();
void light_all_keys();
// Darkens the cap of the key (low 8 bits compared) for a short pause; nothing for other codes.
void flash_key(uint16_t key_code);
// The label of the current mode, then every cap lit for that mode.
void show_mode_label();
