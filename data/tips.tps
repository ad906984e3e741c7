Velorith tips of the day. Lines above the 000 line are not read.

000=Velorith Tips
001=Pick the scripting language in the template selector on the toolbar. Every conversion uses the template shown there, and the output file name takes its file extension.
002=While the template selector has the focus, the Up and Down arrow keys step through the templates; from the last one Down goes back to the first.
003=Press Ctrl+R to start a conversion from any page. The Escape key stops a conversion that is running.
004=On the Files List page you can drop HTML files from your file manager onto the list to convert them all in one run. For a whole folder, use Add Folder.
005=Add Folder scans a folder and all its subfolders for HTML files and adds them to the Files List.
006=When an output file already exists, you can overwrite it, skip it or give the new file another name. The "All" answers keep your choice for the rest of the run.
007=Paste HTML into the Text Block page to convert just a piece of a page. With the option set in Options, the result is copied to the clipboard at once.
008=The Script Templates Editor creates new templates and changes existing ones. Each template is a small text file in the Templates folder beside the program.
009=A template has up to five Find and Replace pairs. They are applied to every line in order, so escape the backslash first and the quote characters after it.
010=Add to Top and Add to Bottom frame the converted lines, for example with an opening and a closing script tag. Add To Files and Add To Blocks say when the frame is written.
011=Turn on Remove HTML Comments in Options to leave HTML comments out of the generated script. Script, style and textarea blocks keep theirs.
012=Remove Unnecessary Spaces and Empty Rows makes the generated script shorter: runs of spaces shrink to one and empty rows disappear. Spaces and tabs inside pre, textarea, script and style blocks stay.
013=The Email To JavaScript page builds a link that hides your e-mail address from address harvesters. Paste the generated code into your page where the link should appear.
014=Tick Add <NOSCRIPT> Tag on the e-mail page to give visitors without JavaScript a short note in place of the link.
015=Choose View, then Font (Ctrl+F), to pick the font of the code editors. Velorith remembers your choice for the next start.
016=Options lets you change the language of the interface. Language files live in the Languages folder beside the program.
017=The command-line tool velorith-cli converts files with the same templates. Run it with the command templates to list them.
018=Press F3 at any time to see the next tip of the day.
