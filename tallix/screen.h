// tallix's text screen, keyboard and speaker services: the only place that touches the display
// adapter, the BIOS keyboard services, the BIOS data area and the speaker.
#pragma once

#include <cstdint>

struct adapter_record {
  uint16_t screen_base;     // offset of the text page in segment B000h
  uint16_t status_port;     // CRT status port for retrace waiting
  uint8_t draw_attr;        // what write_cell puts after each character
  uint8_t no_retrace_wait;  // 1: writes do not wait for the retrace
};
// What adapter_state holds when the program starts, before detect_adapter fills it in.
constexpr adapter_record ADAPTER_AT_START = {0x0000, 0, 0x07, 0};
extern adapter_record adapter_state;
// Puts the adapter record and the drawing position back as they are at the program's start.
// Saved blocks stay taken: the program keeps them to its end.
void reset_screen_state();

// The block that save_screen returns: a row count word, then the page as in video memory.
constexpr int SAVED_SCREEN_BYTES = 8002;
using saved_screen = uint8_t*;

extern const uint16_t cursor_shapes[6];

int16_t detect_adapter();
void put_text(int16_t column, int16_t row, const char* text, int16_t attr);
void put_repeat(int16_t column, int16_t row, int16_t count, int16_t character, int16_t attr);
void paint_attr(int16_t column, int16_t row, int16_t count, int16_t attr);
saved_screen save_screen();               // nullptr when memory is short
void restore_screen(saved_screen block);  // nullptr: nothing happens
void set_cursor_shape(int16_t index);
uint16_t peek_key();
uint16_t read_key();
int16_t push_key(int16_t at_front, uint8_t character, uint8_t scan_code);
int16_t shift_flags_test(uint8_t mask);
void set_num_lock(int16_t mode);
void beep();
void speaker_tone(uint16_t duration, uint16_t tone);
