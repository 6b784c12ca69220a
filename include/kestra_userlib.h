/* Interface of a user library for the DLL-Import component (TBTDLL).
 *
 * Build the library as a Linux shared object (gcc -shared -fPIC) and choose it
 * in the component's dialog. The program loads it by absolute path when a run
 * starts, looks up the exports below by name (each is optional) and unloads it
 * when the run stops; opening a project runs no code of the library.
 *
 * Values travel in three arrays of KESTRA_ARRAY_SIZE (101) elements of
 * kestra_value, the 80-bit x87 extended float ("long double" of gcc and clang
 * on x86-64):
 *   input  - the input pins' levels, input i at index i (an open input is 5.0)
 *   output - the output values; output[0] drives the LAST output pin, output[1]
 *            the one before it, and so on
 *   user   - the component's own values, saved with the project; user[100]
 *            holds the component's number (DLL1 gives 1) before every call
 * A library may declare at most 101 inputs and 101 outputs; more are refused.
 */
#ifndef KESTRA_USERLIB_H
#define KESTRA_USERLIB_H

#ifdef __cplusplus
extern "C" {
#endif

#define KESTRA_ARRAY_SIZE 101

typedef long double kestra_value;

#if defined(__GNUC__)
#define KESTRA_EXPORT __attribute__((visibility("default")))
#else
#define KESTRA_EXPORT
#endif

/* The number of input and output pins. */
KESTRA_EXPORT unsigned char NumInputs(void);
KESTRA_EXPORT unsigned char NumOutputs(void);

/* The label of input (output) `index`, counted from 0, written into `name` as a
 * length-prefixed string: name[0] is the length, then the characters. Only the
 * first 10 characters show. */
KESTRA_EXPORT void InputName(int index, unsigned char name[256]);
KESTRA_EXPORT void OutputName(int index, unsigned char name[256]);

/* Called once when a run starts, in every step, and once when it stops. */
KESTRA_EXPORT void SimStart(kestra_value* input, kestra_value* output, kestra_value* user);
KESTRA_EXPORT void Calculate(kestra_value* input, kestra_value* output, kestra_value* user);
KESTRA_EXPORT void SimStop(kestra_value* input, kestra_value* output, kestra_value* user);

/* The library's own settings dialog, opened from the component's dialog; it may
 * change the user values, which the project then saves. */
KESTRA_EXPORT void Configure(kestra_value* user);

#ifdef __cplusplus
}
#endif

#endif
