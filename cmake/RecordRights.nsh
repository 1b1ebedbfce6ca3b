; The machine's record of clears, %ProgramData%\TELQUIN\RaziDoziv\clears.csv, is one for every
; operator: the installer makes it and lets Users (by their well-known SID, whatever the
; system's language) read the folder and append to the record, but not rewrite or remove it.
; Removing the program leaves the record, the machine's history of clears.
ReadEnvStr $0 PROGRAMDATA
CreateDirectory "$0\TELQUIN\RaziDoziv"
FileOpen $1 "$0\TELQUIN\RaziDoziv\clears.csv" a
FileClose $1
ExecWait '"$SYSDIR\icacls.exe" "$0\TELQUIN\RaziDoziv" /grant *S-1-5-32-545:(OI)(CI)(RX)'
ExecWait '"$SYSDIR\icacls.exe" "$0\TELQUIN\RaziDoziv\clears.csv" /grant *S-1-5-32-545:(AD)'
