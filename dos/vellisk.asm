; VELLISK.COM: restores a Vellisk piece set on MS-DOS 3.3 or later, on an
; 8086 and up. It asks DOS for everything (INT 21h only), never the BIOS, so
; that one file runs on an IBM PC compatible, a PC-98 and in the DOS box of
; Windows 95 to 10.
;
;   VELLISK [SOURCE [FOLDER]]
;
; SOURCE (the drive it was started from by default) holds the first piece,
; NAME.000, in its root or in the folder given; FOLDER (the current one by
; default) takes the file. Errorlevel 0 when the file is whole, 1 otherwise.
;
; The rules are the command line's: the pieces in their order, each exactly
; as long as the header makes it; an existing file is never replaced; the
; file is written as NAME.$$$, created new (one already there is the user's
; and stays), and takes its name and recorded time only once it is whole.

cpu 8086
org 100h

HEADER_BYTES    equ 1024
NAME_AT         equ 0
FILE_SIZE_AT    equ 256
FILE_DATE_AT    equ 264
PIECE_SIZE_AT   equ 268
COPY_BYTES      equ 8000h
MOST_PIECES     equ 1000        ; NAME.999 is the last name DOS can hold
PATH_BYTES      equ 128
CR              equ 13
LF              equ 10
ESC             equ 27
EOF_MARK        equ 26          ; what a redirected input gives at its end

; Placeholders inside messages, filled in when they are shown.
P_PIECE         equ 1           ; the piece at hand: NAME.003
P_TARGET        equ 2           ; the file's name
P_DRIVE         equ 3           ; SOURCE's drive: A:
P_DISK          equ 4           ; the disk's number, from 1
P_SOURCE        equ 5           ; the folder searched (A:\)
P_PARTIAL       equ 6           ; the file being written: C:\INBOX\NAME.$$$

; Jumps to `fatal` with message %2 when condition %1 holds: an 8086 has
; only short conditional jumps.
%macro fail_if 2
        j%-1    %%go
        mov     si, %2
        jmp     fatal
%%go:
%endmacro

start:
        cld
        ; DOS leaves the memory past the program as it found it: the handles
        ; and paths start empty, or a failure would close and delete a
        ; file that is not ours.
        mov     di, dta
        mov     cx, header - dta
        xor     ax, ax
        rep     stosb
        mov     ah, 30h
        int     21h
        cmp     al, 3
        jae     .new_enough
        mov     dx, too_old
        mov     ah, 9
        int     21h
        mov     ax, 4C01h
        int     21h
.new_enough:
        call    choose_language
        ; The copy buffer and the stack share the one 64 KiB segment.
        mov     ax, [2]
        mov     bx, cs
        sub     ax, bx
        cmp     ax, 1000h
        fail_if b, M_MEMORY
        ; A drive that is not ready fails the call instead of ending the
        ; program with a file half written; DOS restores the handler at exit.
        mov     ax, 2524h
        mov     dx, critical_error
        int     21h
        mov     ah, 1Ah
        mov     dx, dta
        int     21h
        call    parse_arguments
        call    find_first_piece
        call    read_header
        call    choose_name
        call    count_pieces
        call    open_target
        call    copy_pieces
        call    finish_target
        mov     si, M_DONE
        mov     bx, 1
        call    say
        mov     ax, 4C00h
        int     21h

critical_error:
        mov     al, 3           ; fail the call
        iret

; ---------------------------------------------------------------- language

; Japanese when DOS runs code page 932 or has a double-byte lead table, as a
; PC-98's DOS does; English otherwise. The table also tells the lead bytes
; of the paths typed.
choose_language:
        mov     [lead_table + 2], ds
        mov     ax, 6601h
        int     21h
        jc      .table
        cmp     bx, 932
        jne     .table
        mov     word [messages], ja_messages
.table:
        push    ds
        mov     si, no_lead_bytes       ; left as it is by a DOS without the call
        mov     ax, 6300h
        int     21h
        mov     bx, ds
        pop     ds
        test    al, al
        jnz     .done
        mov     [lead_table], si
        mov     [lead_table + 2], bx
        push    es
        mov     es, bx
        cmp     word [es:si], 0
        pop     es
        je      .done
        mov     word [messages], ja_messages
.done:
        ret

; CF set when AL is a lead byte of the system's double-byte characters.
is_lead_byte:
        push    si
        push    ds
        lds     si, [lead_table]
.range:
        cmp     word [si], 0
        je      .single
        cmp     al, [si]
        jb      .next
        cmp     al, [si + 1]
        jbe     .lead
.next:
        add     si, 2
        jmp     .range
.lead:
        stc
        jmp     .out
.single:
        clc
.out:
        pop     ds
        pop     si
        ret

; --------------------------------------------------------------- arguments

parse_arguments:
        mov     si, 81h
        call    skip_blanks
        cmp     word [si], '/?'
        jne     .source
        mov     si, M_USAGE
        mov     bx, 1
        call    say
        mov     ax, 4C00h
        int     21h
.source:
        mov     di, source_folder
        cmp     byte [si], CR
        je      .started_from
        call    take_folder
        call    skip_blanks
        cmp     byte [si], CR
        je      .drive
        mov     di, target_folder
        call    take_folder
        call    skip_blanks
        cmp     byte [si], CR
        fail_if ne, M_USAGE
        jmp     .drive
.started_from:
        call    program_drive
.drive:
        ; The drive named in SOURCE, or the current one.
        mov     ax, [source_folder]
        cmp     ah, ':'
        je      .named
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     ah, ':'
.named:
        and     al, 0DFh                ; upper case
        mov     [drive_text], ax
        ret

skip_blanks:
        cmp     byte [si], ' '
        je      .skip
        cmp     byte [si], 9
        jne     .done
.skip:
        inc     si
        jmp     skip_blanks
.done:
        ret

; Copies the word at SI to DI as a folder: "A:" becomes "A:\", and any other
; gains a "\" unless it ends in one (a "\" that is a double-byte
; character's second byte does not count).
take_folder:
        mov     bx, di
        xor     dx, dx                  ; DX: 1 after a lone "\" or ":"
        mov     cx, PATH_BYTES - 2
.copy:
        lodsb
        cmp     al, ' '
        je      .end
        cmp     al, 9
        je      .end
        cmp     al, CR
        je      .end
        jcxz    .copy                   ; too long: the rest is dropped
        dec     cx
        stosb
        xor     dx, dx
        call    is_lead_byte
        jnc     .single
        cmp     byte [si], CR
        je      .copy
        jcxz    .copy
        dec     cx
        movsb
        jmp     .copy
.single:
        cmp     al, '\'
        je      .separator
        cmp     al, ':'
        jne     .copy
.separator:
        inc     dx
        jmp     .copy
.end:
        dec     si
        test    dx, dx
        jnz     .terminate
        mov     al, '\'
        stosb
.terminate:
        mov     byte [di], 0
        ; "A:" means the root here, not the drive's current folder.
        cmp     byte [bx + 1], ':'
        jne     .done
        cmp     byte [bx + 2], 0
        jne     .done
        mov     word [bx + 2], '\'
.done:
        ret

; "X:\" for the drive of the program's own path, found after the
; environment's strings (DOS 3 and later put it there).
program_drive:
        push    ds
        mov     ds, [2Ch]
        xor     si, si
.string:
        lodsb
        test    al, al
        jnz     .string
        lodsb
        test    al, al
        jnz     .string
        lodsw                           ; the count of strings that follow
        lodsw                           ; "X:"
        pop     ds
        cmp     ah, ':'
        jne     .current
        mov     [source_folder], ax
        mov     word [source_folder + 2], '\'
        ret
.current:
        mov     byte [source_folder], 0
        ret

; ------------------------------------------------------------------ pieces

; The first NAME.000 that the directory lists.
find_first_piece:
        mov     di, path
        mov     si, source_folder
        call    copy_string
        mov     si, first_pattern
        call    copy_string
        mov     ah, 4Eh
        xor     cx, cx
        mov     dx, path
        int     21h
        fail_if c, M_NO_FIRST
        mov     si, dta + 1Eh
        mov     di, first_piece
        call    copy_string
        ; NAME. of NAME.000, for the names of the other pieces.
        mov     si, first_piece
        mov     di, piece_stem
.stem:
        lodsb
        stosb
        cmp     al, '.'
        jne     .stem
        mov     [stem_end], di
        ret

; The path of piece [piece_number] in SOURCE, in `path`; its name in
; `piece_name`.
name_piece:
        mov     si, piece_stem
        mov     di, piece_name
        call    copy_string
        mov     ax, [piece_number]
        call    three_digits
        mov     byte [di], 0
        mov     di, path
        mov     si, source_folder
        call    copy_string
        mov     si, piece_name
        jmp     copy_string

; AX (below 1000) as three digits at DI.
three_digits:
        mov     bl, 10
        div     bl
        mov     cl, ah                  ; ones
        xor     ah, ah
        div     bl                      ; AL hundreds, AH tens
        add     ax, '00'
        stosw
        mov     al, cl
        add     al, '0'
        stosb
        ret

open_piece:
        call    name_piece
        mov     ax, 3D00h
        mov     dx, path
        int     21h
        jc      .done
        mov     [piece_handle], ax
.done:
        ret

; The header must be whole and its sizes possible: a file of no negative
; size, pieces that hold data.
read_header:
        mov     word [piece_number], 0
        call    open_piece
        fail_if c, M_UNREADABLE
        mov     bx, [piece_handle]
        mov     cx, HEADER_BYTES
        mov     dx, header
        mov     ah, 3Fh
        int     21h
        fail_if c, M_UNREADABLE
        cmp     ax, HEADER_BYTES
        fail_if ne, M_BAD_HEADER
        test    byte [header + FILE_SIZE_AT + 3], 80h
        fail_if nz, M_BAD_HEADER
        mov     ax, [header + PIECE_SIZE_AT]
        mov     dx, [header + PIECE_SIZE_AT + 2]
        test    dh, 80h
        fail_if nz, M_BAD_HEADER
        or      ax, dx
        fail_if z, M_BAD_HEADER
        ret

; As many pieces as the size needs, and one for an empty file.
count_pieces:
        mov     ax, [header + FILE_SIZE_AT]
        mov     dx, [header + FILE_SIZE_AT + 2]
        xor     cx, cx
.piece:
        inc     cx
        sub     ax, [header + PIECE_SIZE_AT]
        sbb     dx, [header + PIECE_SIZE_AT + 2]
        js      .counted
        mov     bx, ax
        or      bx, dx
        jz      .counted
        cmp     cx, MOST_PIECES
        jb      .piece
        mov     si, M_TOO_MANY
        jmp     fatal
.counted:
        mov     [piece_count], cx
        ret

; --------------------------------------------------------------- the name

; The header's name when it is a DOS name; otherwise the first piece's own
; name with the header's extension, cut to three bytes.
choose_name:
        mov     si, header + NAME_AT + 1
        xor     ch, ch
        mov     cl, [header + NAME_AT]
        mov     di, target_name
        rep     movsb
        mov     byte [di], 0
        ; an empty name, or one with a zero inside, is no name
        mov     di, target_name
        mov     cl, [header + NAME_AT]
        jcxz    .fallback
        xor     al, al
        repne   scasb
        je      .fallback
        mov     si, target_name
        call    check_dos_name
        jnc     .done
.fallback:
        mov     si, piece_stem
        mov     di, target_name
        call    copy_string
        call    header_extension
        mov     byte [di], 0
        mov     si, target_name
        call    check_dos_name
        jnc     .say
        mov     di, [stem_end]          ; without the extension
        sub     di, piece_stem - target_name + 1
        mov     byte [di], 0
.say:
        mov     si, M_OTHER_NAME
        mov     bx, 2
        call    say
.done:
        ret

; Appends at DI the header name's last extension, at most three bytes and
; never half a double-byte character.
header_extension:
        mov     si, header + NAME_AT + 1
        xor     bx, bx
        mov     cl, [header + NAME_AT]
        xor     ch, ch
        jcxz    .done
.find_dot:
        cmp     byte [si], '.'
        jne     .not_dot
        lea     bx, [si + 1]
.not_dot:
        inc     si
        loop    .find_dot
        test    bx, bx
        jz      .done
        mov     cx, si                  ; the end of the name
        sub     cx, bx
        mov     si, bx
        mov     dx, 3                   ; bytes left
.take:
        jcxz    .done
        lodsb
        dec     cx
        call    is_sjis_lead
        jnc     .one
        cmp     dx, 2
        jb      .done
        jcxz    .done
        stosb
        movsb
        dec     cx
        sub     dx, 2
        jmp     .take
.one:
        test    dx, dx
        jz      .done
        stosb
        dec     dx
        jmp     .take
.done:
        ret

; CF clear when the zero-ended name at SI is an 8.3 name in code page 932
; that is no device. On a DOS without double-byte characters, no byte may be
; one that a path gives a meaning to.
check_dos_name:
        mov     bx, si
        xor     dx, dx                  ; DL bytes in this part, DH 1 in the extension
.next:
        lodsb
        test    al, al
        jz      .end
        cmp     al, '.'
        je      .dot
        call    is_sjis_lead
        jnc     .single
        mov     ah, [si]
        cmp     ah, 40h
        jb      .bad
        cmp     ah, 7Fh
        je      .bad
        cmp     ah, 0FCh
        ja      .bad
        call    is_lead_byte            ; a DOS with double-byte characters?
        jc      .pair_ok
        mov     al, ah
        call    is_forbidden
        jc      .bad
.pair_ok:
        inc     si
        add     dl, 2
        jmp     .counted
.single:
        call    is_forbidden
        jc      .bad
        inc     dl
.counted:
        mov     al, 8
        test    dh, dh
        jz      .limit
        mov     al, 3
.limit:
        cmp     dl, al
        jbe     .next
        jmp     .bad
.dot:
        test    dh, dh
        jnz     .bad
        test    dl, dl
        jz      .bad
        mov     dh, 1
        xor     dl, dl
        jmp     .next
.end:
        test    dl, dl
        jz      .bad                    ; empty, or ends in a dot
        jmp     check_device
.bad:
        stc
        ret

; CF set when the name at BX is CON, PRN, AUX, NUL, COM1-9 or LPT1-9 with
; any extension: DOS would open the device.
check_device:
        mov     si, devices
.device:
        lodsb
        test    al, al
        jz      .none
        mov     cx, 3
        mov     di, bx
.letter:
        mov     ah, [di]
        cmp     ah, 'a'
        jb      .upper
        cmp     ah, 'z'
        ja      .upper
        sub     ah, 20h
.upper:
        cmp     ah, [si]
        jne     .skip
        inc     si
        inc     di
        loop    .letter
        ; the name's end, or a digit 1-9 then the end, as the entry says
        mov     ah, [di]
        cmp     al, 1                   ; COMn or LPTn
        jne     .plain
        cmp     ah, '1'
        jb      .device
        cmp     ah, '9'
        ja      .device
        inc     di
        mov     ah, [di]
.plain:
        test    ah, ah
        jz      .is_device
        cmp     ah, '.'
        je      .is_device
        jmp     .device
.skip:
        add     si, cx
        jmp     .device
.is_device:
        stc
        ret
.none:
        clc
        ret

; CF set when code page 932 has no character AL on its own, or when DOS
; gives it a meaning in a path.
is_forbidden:
        cmp     al, ' '
        jbe     .bad
        cmp     al, 7Fh
        je      .bad
        cmp     al, 80h
        je      .bad
        cmp     al, 0A0h
        je      .bad
        cmp     al, 0FDh
        jae     .bad
        push    di
        push    cx
        mov     di, forbidden
        mov     cx, forbidden_end - forbidden
        repne   scasb
        pop     cx
        pop     di
        je      .bad
        clc
        ret
.bad:
        stc
        ret

; CF set when AL leads a double-byte character of code page 932, the
; header's.
is_sjis_lead:
        cmp     al, 81h
        jb      .no
        cmp     al, 9Fh
        jbe     .yes
        cmp     al, 0E0h
        jb      .no
        cmp     al, 0FCh
        ja      .no
.yes:
        stc
        ret
.no:
        clc
        ret

; ------------------------------------------------------------ the target

open_target:
        mov     di, target_path
        mov     si, target_folder
        call    copy_string
        mov     si, target_name
        call    copy_string
        mov     ax, 4300h               ; anything of that name, a folder too
        mov     dx, target_path
        int     21h
        fail_if nc, M_EXISTS
        ; NAME.$$$ beside it
        mov     di, partial_path
        mov     si, target_folder
        call    copy_string
        mov     si, target_name
.stem:
        lodsb
        test    al, al
        jz      .extension
        cmp     al, '.'
        je      .extension
        stosb
        call    is_sjis_lead
        jnc     .stem
        movsb
        jmp     .stem
.extension:
        mov     si, partial_extension
        call    copy_string
        ; Created new, never truncated: a NAME.$$$ already there is the
        ; user's, not one of ours (ours goes when a restore fails).
        mov     ah, 5Bh
        xor     cx, cx
        mov     dx, partial_path
        int     21h
        jnc     .created
        mov     si, M_PARTIAL_EXISTS
        cmp     ax, 50h                 ; the file exists
        je      .refused
        mov     si, M_CANNOT_CREATE
.refused:
        jmp     fatal
.created:
        mov     [target_handle], ax
        ret

; Each piece read to its end: its data must be exactly what the header
; gives it, the whole piece size but for the last.
copy_pieces:
        mov     ax, [header + FILE_SIZE_AT]
        mov     dx, [header + FILE_SIZE_AT + 2]
        mov     [left], ax
        mov     [left + 2], dx
.piece:
        mov     si, M_READING
        mov     bx, 1
        call    say
        ; what this piece holds: the piece size, or what is left
        mov     ax, [left]
        mov     dx, [left + 2]
        cmp     dx, [header + PIECE_SIZE_AT + 2]
        jb      .expected
        ja      .whole
        cmp     ax, [header + PIECE_SIZE_AT]
        jbe     .expected
.whole:
        mov     ax, [header + PIECE_SIZE_AT]
        mov     dx, [header + PIECE_SIZE_AT + 2]
.expected:
        mov     [expected], ax
        mov     [expected + 2], dx
        sub     [left], ax
        sbb     [left + 2], dx
        call    copy_piece
        mov     bx, [piece_handle]
        mov     ah, 3Eh
        int     21h
        mov     word [piece_handle], 0
        inc     word [piece_number]
        mov     ax, [piece_number]
        cmp     ax, [piece_count]
        jae     .done
        call    next_piece
        jmp     .piece
.done:
        ret

copy_piece:
        xor     ax, ax
        mov     [got], ax
        mov     [got + 2], ax
.read:
        mov     ah, 3Fh
        mov     bx, [piece_handle]
        mov     cx, COPY_BYTES
        mov     dx, buffer
        int     21h
        fail_if c, M_UNREADABLE
        test    ax, ax
        jz      .end
        add     [got], ax
        adc     word [got + 2], 0
        mov     dx, [got + 2]
        cmp     dx, [expected + 2]
        fail_if a, M_LONG
        jb      .write
        mov     dx, [got]
        cmp     dx, [expected]
        fail_if a, M_LONG
.write:
        mov     cx, ax
        mov     ah, 40h
        mov     bx, [target_handle]
        mov     dx, buffer
        int     21h
        fail_if c, M_CANNOT_WRITE
        cmp     ax, cx
        fail_if ne, M_FULL
        jmp     .read
.end:
        mov     ax, [got]
        cmp     ax, [expected]
        fail_if ne, M_SHORT
        mov     ax, [got + 2]
        cmp     ax, [expected + 2]
        fail_if ne, M_SHORT
        ret

; The next piece from SOURCE, at once when it is there (every piece in one
; folder); otherwise the disk that holds it is asked for until it is there.
next_piece:
        call    open_piece
        jnc     .done
.ask:
        mov     si, M_INSERT
        mov     bx, 2
        call    say
        mov     ax, 0C07h               ; a key, with none typed ahead
        int     21h
        test    al, al
        jnz     .key
        mov     ah, 7                   ; the second half of an extended key
        int     21h
        jmp     .again
.key:
        cmp     al, ESC
        fail_if e, M_CANCELLED
        cmp     al, EOF_MARK
        fail_if e, M_CANCELLED
.again:
        call    open_piece
        jnc     .done
        mov     si, M_NOT_THERE
        mov     bx, 2
        call    say
        jmp     .ask
.done:
        ret

; The recorded time, then the final name: a file under its own name is whole.
finish_target:
        mov     ax, 5701h
        mov     bx, [target_handle]
        mov     cx, [header + FILE_DATE_AT]
        mov     dx, [header + FILE_DATE_AT + 2]
        int     21h
        mov     ah, 3Eh
        int     21h
        fail_if c, M_CANNOT_WRITE
        mov     word [target_handle], 0
        mov     ah, 56h
        mov     dx, partial_path
        mov     di, target_path
        int     21h
        fail_if c, M_CANNOT_RENAME
        ret

; Says message SI on the console and ends with errorlevel 1. What was
; written of the file goes: it never carries the file's name.
fatal:
        mov     bx, 2
        call    say
        mov     bx, [piece_handle]
        test    bx, bx
        jz      .target
        mov     ah, 3Eh
        int     21h
.target:
        mov     bx, [target_handle]
        test    bx, bx
        jz      .exit
        mov     ah, 3Eh
        int     21h
        mov     ah, 41h
        mov     dx, partial_path
        int     21h
.exit:
        mov     ax, 4C01h
        int     21h

; ---------------------------------------------------------------- output

; Writes message SI (an index into the table of the language) to handle BX,
; its placeholders filled in.
say:
        push    bx
        mov     bx, [messages]
        mov     si, [bx + si]
        pop     bx
.run:
        mov     dx, si
.scan:
        lodsb
        cmp     al, P_PARTIAL
        ja      .scan
        dec     si
        call    write_from_dx           ; the text before the placeholder
        lodsb
        test    al, al
        jz      .done
        push    si
        call    placeholder
        call    write_string
        pop     si
        jmp     .run
.done:
        ret

; DX: the text for placeholder AL.
placeholder:
        mov     dx, piece_name
        cmp     al, P_PIECE
        je      .done
        mov     dx, target_name
        cmp     al, P_TARGET
        je      .done
        mov     dx, drive_text
        cmp     al, P_DRIVE
        je      .done
        mov     dx, source_folder
        cmp     al, P_SOURCE
        je      .done
        mov     dx, partial_path
        cmp     al, P_PARTIAL
        je      .done
        mov     ax, [piece_number]
        inc     ax
        mov     di, number_text
        call    decimal
        mov     dx, number_text
.done:
        ret

; AX (below 10000) in decimal at DI, without leading zeros, zero-ended.
decimal:
        push    bx
        mov     cx, 10
        xor     bx, bx
.digit:
        xor     dx, dx
        div     cx
        push    dx
        inc     bx
        test    ax, ax
        jnz     .digit
.put:
        pop     ax
        add     al, '0'
        stosb
        dec     bx
        jnz     .put
        mov     byte [di], 0
        pop     bx
        ret

; The zero-ended string at DX.
write_string:
        mov     si, dx
.end:
        lodsb
        test    al, al
        jnz     .end
        dec     si
        ; fall through

; The bytes from DX up to SI.
write_from_dx:
        mov     cx, si
        sub     cx, dx
        jcxz    .done
        mov     ah, 40h
        int     21h
.done:
        ret

; Copies the zero-ended string at SI to DI; DI ends on its zero.
copy_string:
        lodsb
        stosb
        test    al, al
        jnz     copy_string
        dec     di
        ret

; ------------------------------------------------------------------ data

too_old:            db "MS-DOS 3.3 or later is needed.", CR, LF, "$"
first_pattern:      db "*.000", 0
partial_extension:  db ".$$$", 0
forbidden:          db '"*+,./:;<=>?[\]|'
forbidden_end:
; three letters each, after a byte that is 1 when a digit 1-9 follows
devices:            db 0FFh, "CON", 0FFh, "PRN", 0FFh, "AUX", 0FFh, "NUL"
                    db 1, "COM", 1, "LPT", 0
no_lead_bytes:      dw 0
lead_table:         dw no_lead_bytes, 0
messages:           dw en_messages

; The messages, in the order of their numbers.
M_USAGE         equ 0
M_MEMORY        equ 2
M_NO_FIRST      equ 4
M_UNREADABLE    equ 6
M_BAD_HEADER    equ 8
M_TOO_MANY      equ 10
M_OTHER_NAME    equ 12
M_EXISTS        equ 14
M_CANNOT_CREATE equ 16
M_READING       equ 18
M_LONG          equ 20
M_SHORT         equ 22
M_CANNOT_WRITE  equ 24
M_FULL          equ 26
M_INSERT        equ 28
M_NOT_THERE     equ 30
M_CANCELLED     equ 32
M_CANNOT_RENAME equ 34
M_DONE          equ 36
M_PARTIAL_EXISTS equ 38

%macro message_table 1
%1_messages:
        dw %1_usage, %1_memory, %1_no_first, %1_unreadable, %1_bad_header
        dw %1_too_many, %1_other_name, %1_exists, %1_cannot_create, %1_reading
        dw %1_long, %1_short, %1_cannot_write, %1_full, %1_insert
        dw %1_not_there, %1_cancelled, %1_cannot_rename, %1_done
        dw %1_partial_exists
%endmacro

message_table en
message_table ja

%include "messages_en.inc"
%include "messages_ja.inc"

; Filled in at start.
section .bss
dta:                resb 43
drive_text:         resb 4
number_text:        resb 6
source_folder:      resb PATH_BYTES
target_folder:      resb PATH_BYTES
path:               resb PATH_BYTES + 16
target_path:        resb PATH_BYTES + 16
partial_path:       resb PATH_BYTES + 16
first_piece:        resb 14
piece_stem:         resb 14
piece_name:         resb 14
stem_end:           resw 1
target_name:        resb 256
piece_number:       resw 1
piece_count:        resw 1
piece_handle:       resw 1
target_handle:      resw 1
left:               resd 1
expected:           resd 1
got:                resd 1
header:             resb HEADER_BYTES
buffer:             resb COPY_BYTES
