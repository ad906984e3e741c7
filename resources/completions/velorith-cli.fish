# fish completion for velorith-cli
# Loaded by fish from share/fish/vendor_completions.d/, or by hand:
#   source resources/completions/velorith-cli.fish

# True when the command (the first word after velorith-cli) is one of argv; with no argv, when
# none is typed yet.
function __velorith_cli_command
    set -l words (commandline -opc)
    if not set -q argv[1]
        test (count $words) -eq 1
        return
    end
    set -q words[2]; and contains -- $words[2] $argv
end

# False when the last word typed is the value of the option before it (the program takes the
# word after -o as its value whatever it looks like), and after "--": no option is read there.
function __velorith_cli_not_value
    set -l words (commandline -opc)
    set -l last (count $words)
    set -l value_next 0
    for i in (seq 3 $last)
        if test $value_next -eq 1
            set value_next 0
            test $i -eq $last; and return 1
        else if test $words[$i] = --
            return 1
        else if contains -- $words[$i] -t --template -o --output -d --output-dir -j --jobs \
                --files-from --time-limit --link-text --subject --seed
            set value_next 1
        end
    end
    return 0
end

# The template names the typed velorith-cli lists, so a build folder's own templates are offered.
function __velorith_cli_templates
    set -l program (commandline -opc)[1]
    set program (string replace -r '^~/' "$HOME/" -- $program)
    command -q -- $program; and $program templates </dev/null 2>/dev/null
end

# Files a convert INPUT most likely is: .htm and .html pages and folders; every file when none
# of those match, since a file given by name is taken whatever its extension.
function __velorith_cli_inputs
    set -l files (complete -C "__fish_command_without_completions "(commandline -ct))
    set -l pages (string match -ri -- '^.*(?:/|\.html?)$' $files)
    if set -q pages[1]
        printf '%s\n' $pages
    else
        printf '%s\n' $files
    end
end

complete -c velorith-cli -f

complete -c velorith-cli -n '__velorith_cli_command' -a check -d 'Run the templates\' test commands on a sample page'
complete -c velorith-cli -n '__velorith_cli_command' -a convert -d 'Convert HTML files into script source'
complete -c velorith-cli -n '__velorith_cli_command' -a email -d 'Print an HTML fragment that hides an e-mail address'
complete -c velorith-cli -n '__velorith_cli_command' -a templates -d 'List the templates'
complete -c velorith-cli -n '__velorith_cli_command' -l help -d 'Show the usage'
complete -c velorith-cli -n '__velorith_cli_command' -l version -d 'Print the version'

complete -c velorith-cli -n '__velorith_cli_command check convert email templates; and __velorith_cli_not_value' -s h -l help -d 'Show the command\'s help'

complete -c velorith-cli -n '__velorith_cli_command convert' -a '(__velorith_cli_inputs)'
complete -c velorith-cli -n '__velorith_cli_command convert check; and __velorith_cli_not_value' -s t -l template -r -F -a '(__velorith_cli_templates)' -d 'Template name or file'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s o -l output -r -F -d 'Output path (- for standard output)'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s d -l output-dir -x -a '(__fish_complete_directories)' -d 'Folder for the outputs'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s j -l jobs -x -d 'Number of conversions at once'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s w -l watch -d 'Convert again when an input changes'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l block -d 'Convert as a text block'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l remove-comments -d 'Remove HTML comments'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l remove-empty-rows -d 'Remove unnecessary spaces and empty rows'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l overwrite -d 'Replace existing outputs'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l skip-existing -d 'Pass over inputs whose output exists'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s u -l update -d 'Convert only inputs newer than their output'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -l files-from -r -F -d 'Read more inputs from a list file'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s 0 -l null -d 'The list is separated by NUL bytes'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s q -l quiet -d 'Print nothing but failures'
complete -c velorith-cli -n '__velorith_cli_command convert; and __velorith_cli_not_value' -s v -l verbose -d 'One line per file'

complete -c velorith-cli -n '__velorith_cli_command check; and __velorith_cli_not_value' -l time-limit -x -d 'Seconds a test command may take'
complete -c velorith-cli -n '__velorith_cli_command check; and __velorith_cli_not_value' -l verbose -d 'Print the script, its output and its errors'

complete -c velorith-cli -n '__velorith_cli_command email; and __velorith_cli_not_value' -l link-text -x -d 'The link\'s visible text'
complete -c velorith-cli -n '__velorith_cli_command email; and __velorith_cli_not_value' -l subject -x -d 'The message subject'
complete -c velorith-cli -n '__velorith_cli_command email; and __velorith_cli_not_value' -l noscript -d 'Add a NOSCRIPT line'
complete -c velorith-cli -n '__velorith_cli_command email; and __velorith_cli_not_value' -l seed -x -d 'Seed of the variable-name draws'
